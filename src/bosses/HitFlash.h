#pragma once

#include "platform/core/GameObject.h"

namespace qv {
class SpriteRenderer;
}

// The boss's white flash when a bullet strikes it, on the boss body: `frames` frames of its sprite
// drawn white at `strength`, then as many frames without. Hits inside that span start nothing, so
// a boss under steady fire flickers instead of turning white for the whole fight. Looks only: the
// boss's animation is not touched and no random number is drawn.
class HitFlash : public qv::Component {
 public:
  int frames = 3;
  float strength = 0.6f;

  // The striking bullet calls it.
  void Flash();

  void Awake() override;
  void LateUpdate() override;
  void OnDisable() override;

  static void Fields(qv::FieldList<HitFlash, qv::Component>& f) {
    f.Add("frames", &HitFlash::frames).Add("strength", &HitFlash::strength);
  }

 private:
  bool flashing() const { return left_ >= frames; }
  void Show(float amount);

  qv::Ref<qv::SpriteRenderer> sprite_;
  int left_ = 0;  // frames until the next flash may start; the first `frames` of them are white
};
