/*
 * Builds a full-screen ad from the layout helpers and covers the game while it is active. Enabling
 * it adds one input cover and one ad cover, and disabling it takes both away. A click on the close
 * button runs Close, which removes the overlay and then tells the opener.
 */
#include "platform/services/ads/InterstitialOverlay.h"

#include <utility>

#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "platform/services/ads/AdCover.h"
#include "platform/services/ads/AdLayout.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"

namespace qv {

InterstitialOverlay* InterstitialOverlay::Open(bool testMode, std::function<void()> onClosed) {
  GameObject* root = adlayout::MakeCanvas("AdInterstitial", adlayout::kFullScreenSortingOrder);
  // The root stays inactive while it is being built, so the covers are not added until
  // SetActive(true) below, when the picture and the button are in place.
  root->SetActive(false);
  auto* overlay = root->AddComponent<InterstitialOverlay>();
  overlay->onClosed_ = std::move(onClosed);

  Transform* t = root->transform();
  adlayout::AddImage(adlayout::MakeFill("Backdrop", t), "", Color{0.03f, 0.03f, 0.06f, 0.96f});
  const Vector2 top{0.5f, 1}, centre{0.5f, 0.5f}, bottom{0.5f, 0};
  adlayout::AddLabel(adlayout::MakeRect("Caption", t, top, top, {0, -140}, {900, 90}),
                     testMode ? "Advertisement (test)" : "Advertisement", 48,
                     Color{0.75f, 0.78f, 0.85f, 1});
  adlayout::AddImage(adlayout::MakeRect("Picture", t, centre, centre, {0, 120}, {900, 900}),
                     "ads_video");
  overlay->close_ = adlayout::MakeButton("Close", t, {0, 0}, {320, 120}, "Close",
                                         [overlay] { overlay->Close(); });
  auto* rt = overlay->close_->GetComponent<RectTransform>();
  // MakeButton anchors to the parent's centre. The position is set again after the anchors move,
  // so 220 is measured from the bottom edge.
  rt->anchorMin = rt->anchorMax = bottom;
  rt->SetAnchoredPosition({0, 220});
  root->SetActive(true);
  return overlay;
}

// The covers are counted, so each addition here needs its one removal in OnDisable.
void InterstitialOverlay::OnEnable() {
  Input::AddCoveringOverlay();
  AdCover::Add();
}

void InterstitialOverlay::OnDisable() {
  Input::RemoveCoveringOverlay();
  AdCover::Remove();
}

void InterstitialOverlay::Close() {
  // An empty callback marks the overlay as closed, so a second click does nothing; Open therefore
  // needs a callback that is not empty.
  if (!onClosed_) return;
  // Moving the callback into a local lets it be called last, after Destroy, without relying on
  // this object's member.
  auto onClosed = std::exchange(onClosed_, nullptr);
  gameObject()->SetActive(false);
  Destroy(gameObject());
  onClosed();
}

}  // namespace qv
