/*
 * Runs three countdowns, for the edge glow, the flash and the shake. The static calls start them
 * on the live instance; Update shortens them each frame and turns the time left into opacity or a
 * camera offset. A new hit restarts the glow at its full time, while shakes compete by strength.
 */
#include "shared/ScreenFeedback.h"

#include <algorithm>

#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/services/Config.h"

static const qv::RegisterComponent<ScreenFeedback> registered("ScreenFeedback");

qv::Ref<ScreenFeedback> ScreenFeedback::instance;

void ScreenFeedback::Awake() {
  instance = this;
  camera_ = GetComponent<qv::Camera>();
  shakeEnabled_ = qv::Config::Number("effects.screenShake", 1) != 0;
  for (qv::SpriteRenderer* picture : {edgeGlow.get(), whiteFlash.get()})
    if (picture) picture->SetEnabled(false);
}

void ScreenFeedback::OnDestroy() {
  // A newer component may already have taken `instance`, and then it must stay.
  if (instance.get() == this) instance = nullptr;
}

void ScreenFeedback::ShipHit() {
  ScreenFeedback* self = instance.get();
  if (!self) return;
  self->edgeLeft_ = self->edgeSeconds;
  self->Shake(0.12f, 0.3f);
}

void ScreenFeedback::BossBlast() {
  ScreenFeedback* self = instance.get();
  if (!self) return;
  self->flashLeft_ = self->flashSeconds;
  self->Shake(0.22f, 0.7f);
}

// Strength is amplitude times time left. A ship hit is 0.12 * 0.3 = 0.036; with 0.6 s of a boss
// blast left, 0.22 * 0.6 = 0.132 wins and the hit's shake is dropped. A length of zero is refused
// because Update divides by it.
void ScreenFeedback::Shake(float amplitude, float seconds) {
  if (!shakeEnabled_ || seconds <= 0) return;
  // A stronger shake takes over; a weaker one does not cut a strong one short.
  if (shakeLeft_ > 0 && amplitude * seconds < shakeAmplitude_ * shakeLeft_) return;
  shakeAmplitude_ = amplitude;
  shakeSeconds_ = shakeLeft_ = seconds;
}

void ScreenFeedback::Fade(qv::SpriteRenderer* picture, float left, float seconds) {
  if (!picture) return;
  picture->SetEnabled(left > 0);
  qv::Color c = picture->color();
  // With 0.09 s left of 0.45 the alpha is 0.2.
  c.a = seconds > 0 ? std::clamp(left / seconds, 0.0f, 1.0f) : 0;
  picture->SetColor(c);
}

void ScreenFeedback::Update() {
  // Stopping here leaves nothing behind: the frame that brings a timer to zero also hides its
  // picture or clears the offset.
  if (edgeLeft_ <= 0 && flashLeft_ <= 0 && shakeLeft_ <= 0) return;
  const float dt = qv::Time::unscaledDeltaTime();
  if (edgeLeft_ > 0 || (edgeGlow && edgeGlow->enabled())) {
    edgeLeft_ = std::max(edgeLeft_ - dt, 0.0f);
    Fade(edgeGlow.get(), edgeLeft_, edgeSeconds);
  }
  if (flashLeft_ > 0 || (whiteFlash && whiteFlash->enabled())) {
    flashLeft_ = std::max(flashLeft_ - dt, 0.0f);
    Fade(whiteFlash.get(), flashLeft_, flashSeconds);
  }
  if (shakeLeft_ > 0) {
    shakeLeft_ = std::max(shakeLeft_ - dt, 0.0f);
    // The reach shrinks evenly: 0.22 with 0.35 s left of 0.7 gives 0.11.
    const float reach = shakeAmplitude_ * shakeLeft_ / shakeSeconds_;
    const qv::Vector2 direction = qv::VisualRandom().insideUnitCircle();
    if (camera_) camera_->drawOffset = shakeLeft_ > 0 ? direction * reach : qv::Vector2{};
  }
}
