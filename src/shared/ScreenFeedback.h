#pragma once

#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"

// The battle screen's own reactions, on the battle camera: a red glow along the screen's edge and
// a shake when the ship is hit, a white flash and a longer shake when a boss blows up. Looks only:
// the shake moves the drawn picture, never the camera the game and the finger use, and its
// directions come from the visual random source. The shake can be switched off with
// `effects.screenShake` 0 in the configuration. Timed in real seconds, so a slowed or ending
// battle still fades them out.
class ScreenFeedback : public qv::Component {
 public:
  static qv::Ref<ScreenFeedback> instance;

  qv::Ref<qv::SpriteRenderer> edgeGlow;
  qv::Ref<qv::SpriteRenderer> whiteFlash;
  float edgeSeconds = 0.45f;
  float flashSeconds = 0.5f;

  // Both do nothing where no battle camera carries this component.
  static void ShipHit();
  static void BossBlast();

  void Shake(float amplitude, float seconds);

  void Awake() override;
  void OnDestroy() override;
  void Update() override;

  static void Fields(qv::FieldList<ScreenFeedback, qv::Component>& f) {
    f.Add("edgeGlow", &ScreenFeedback::edgeGlow)
        .Add("whiteFlash", &ScreenFeedback::whiteFlash)
        .Add("edgeSeconds", &ScreenFeedback::edgeSeconds)
        .Add("flashSeconds", &ScreenFeedback::flashSeconds);
  }

 private:
  static void Fade(qv::SpriteRenderer* picture, float left, float seconds);

  qv::Ref<qv::Camera> camera_;
  bool shakeEnabled_ = true;
  float edgeLeft_ = 0, flashLeft_ = 0;
  float shakeAmplitude_ = 0, shakeSeconds_ = 0, shakeLeft_ = 0;
};
