#include "bosses/HitFlash.h"

#include "platform/render/SpriteRenderer.h"

static const qv::RegisterComponent<HitFlash> registered("HitFlash");

void HitFlash::Awake() { sprite_ = GetComponent<qv::SpriteRenderer>(); }

void HitFlash::Flash() {
  if (left_ > 0 || frames <= 0) return;
  // Counted down in LateUpdate before this frame is drawn: `frames` white frames, then the rest.
  left_ = 2 * frames;
}

void HitFlash::LateUpdate() {
  if (left_ == 0) return;
  --left_;
  Show(flashing() ? strength : 0);
}

void HitFlash::OnDisable() {
  left_ = 0;
  Show(0);
}

void HitFlash::Show(float amount) {
  if (sprite_) sprite_->flash = amount;
}
