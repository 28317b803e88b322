#include "battle/WaveBanner.h"

#include "platform/ui/Image.h"

static const qv::RegisterComponent<WaveBanner> registered("WaveBanner");

void WaveBanner::Awake() {
  panel_ = GetComponent<qv::Image>();
  LateUpdate();
}

// After every Update, so a banner shown this frame is drawn on its panel this frame.
void WaveBanner::LateUpdate() {
  if (!panel_) return;
  bool shown = false;
  for (const qv::Ref<qv::GameObject>& text : texts) shown = shown || (text && text->activeSelf());
  if (panel_->enabled() != shown) panel_->SetEnabled(shown);
}
