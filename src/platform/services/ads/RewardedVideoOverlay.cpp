/*
 * Builds the video screen in code and runs it as a countdown. Open stores the settings and the
 * callback, Build lays out the controls, and Update lowers remaining_ each frame until Skip gives
 * way to Close. Either button leads to End, which takes the screen down and hands over the result.
 * remaining_ drives the bar, the number and the choice of button, so it must be set before Build
 * runs.
 */
#include "platform/services/ads/RewardedVideoOverlay.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/services/ads/AdCover.h"
#include "platform/services/ads/AdLayout.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"

namespace qv {

namespace {

constexpr Color kDim{0.03f, 0.03f, 0.06f, 0.96f};
constexpr Color kText{1, 1, 1, 1};
constexpr Color kQuiet{0.75f, 0.78f, 0.85f, 1};

}  // namespace

RewardedVideoOverlay* RewardedVideoOverlay::Open(const Settings& settings,
                                                 std::function<void(ShowResult)> onResult) {
  GameObject* root = adlayout::MakeCanvas("AdVideo", adlayout::kFullScreenSortingOrder);
  // Built inactive, so that it covers the game only once it is whole.
  root->SetActive(false);
  auto* overlay = root->AddComponent<RewardedVideoOverlay>();
  overlay->settings_ = settings;
  overlay->onResult_ = std::move(onResult);
  // A failing video starts at zero, which makes Build show Close at once and Update do nothing; a
  // negative length also counts as zero.
  overlay->remaining_ = settings.fails ? 0 : std::max(0.0f, settings.seconds);
  overlay->Build();
  root->SetActive(true);
  return overlay;
}

void RewardedVideoOverlay::Build() {
  Transform* root = transform();
  // The backdrop takes every press that no control of the overlay takes.
  adlayout::AddImage(adlayout::MakeFill("Backdrop", root), "", kDim);

  const Vector2 top{0.5f, 1}, centre{0.5f, 0.5f}, bottom{0.5f, 0};
  const std::string caption = settings_.testMode ? "Advertisement (test)" : "Advertisement";
  adlayout::AddLabel(adlayout::MakeRect("Caption", root, top, top, {0, -140}, {900, 90}), caption,
                     48, kQuiet);

  GameObject* picture = adlayout::MakeRect("Picture", root, centre, centre, {0, 120}, {900, 900});
  picture_ = picture;
  if (settings_.fails) {
    adlayout::AddImage(picture, "", Color{0.16f, 0.16f, 0.22f, 1});
    adlayout::AddLabel(adlayout::MakeFill("Message", picture->transform()),
                       "This video could not be played", 50, kText);
  } else {
    adlayout::AddImage(picture, "ads_video");
  }

  GameObject* bar = adlayout::MakeRect("Progress", root, centre, centre, {0, -400}, {900, 24});
  adlayout::AddImage(bar, "", Color{0.25f, 0.25f, 0.32f, 1});
  Image* fill = adlayout::AddImage(adlayout::MakeFill("Fill", bar->transform()), "",
                                   Color{1, 0.78f, 0.2f, 1});
  // The bar grows by its fill amount, from 0 to 1, while its rectangle keeps its size.
  fill->SetType(ImageType::Filled);
  fill->SetFillAmount(0);
  progress_ = fill;

  countdown_ = adlayout::AddLabel(
      adlayout::MakeRect("Countdown", root, centre, centre, {0, -500}, {600, 120}), "", 80, kText);

  skip_ = adlayout::MakeButton("Skip", root, {0, 0}, {320, 120}, "Skip",
                               [this] { End(ShowResult::Skipped); });
  // The result is chosen at the press: Close serves both a video that played to its end and one
  // that could not play.
  close_ = adlayout::MakeButton("Close", root, {0, 0}, {320, 120}, "Close",
                                [this] { End(settings_.fails ? ShowResult::Failed
                                                              : ShowResult::Finished); });
  // Both controls sit at the bottom of the screen, where a thumb finds them.
  for (Button* b : {skip_.get(), close_.get()}) {
    auto* rt = b->GetComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = bottom;
    rt->SetAnchoredPosition({0, 220});
  }
  // Skip and Close are never active together, since one needs remaining_ above zero and the other
  // needs it at or below zero.
  skip_->gameObject()->SetActive(settings_.skippable && remaining_ > 0);
  close_->gameObject()->SetActive(remaining_ <= 0);
  ShowCountdown();
}

// The input cover and the AdCover entry are added here and taken back in OnDisable, so the two
// methods must stay in balance.
void RewardedVideoOverlay::OnEnable() {
  Input::AddCoveringOverlay();
  AdCover::Add();
}

void RewardedVideoOverlay::OnDisable() {
  Input::RemoveCoveringOverlay();
  AdCover::Remove();
}

void RewardedVideoOverlay::Update() {
  if (remaining_ <= 0) return;
  const float dt = Time::unscaledDeltaTime();
  played_ += dt;
  // Clamped at zero, so a long last frame cannot push the bar past full.
  remaining_ = std::max(0.0f, remaining_ - dt);
  if (picture_) {
    // A slow pulse between 0.98 and 1.02 of full size, driven by the time played.
    const float s = 1 + 0.02f * std::sin(played_ * 3);
    picture_->transform()->SetLocalScale({s, s, 1});
  }
  // Reached once, in the frame where the time runs out, because later frames return at the top.
  if (remaining_ <= 0) {
    skip_->gameObject()->SetActive(false);
    close_->gameObject()->SetActive(true);
  }
  ShowCountdown();
}

void RewardedVideoOverlay::ShowCountdown() {
  if (settings_.fails) return;
  // The lower limit avoids dividing by zero when the length is 0; the bar then shows full.
  const float length = std::max(settings_.seconds, 1e-3f);
  progress_->SetFillAmount(1 - remaining_ / length);
  // Rounded up, so the number reaches 1 in the last second and never shows 0. With 5 s in all and
  // 1.2 s left, the label reads 2 and the bar stands at 0.76.
  countdown_->SetText(remaining_ > 0 ? std::to_string(static_cast<int>(std::ceil(remaining_)))
                                     : "");
}

void RewardedVideoOverlay::End(ShowResult result) {
  if (!onResult_) return;
  // Held in a local, so the call below needs nothing from the component whose object is being
  // destroyed.
  auto onResult = std::exchange(onResult_, nullptr);
  // Gone at once, so a second press in the same frame finds nothing.
  gameObject()->SetActive(false);
  Destroy(gameObject());
  onResult(result);
}

}  // namespace qv
