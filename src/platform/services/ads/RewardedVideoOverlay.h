#pragma once

#include <functional>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/services/ads/RewardedVideoService.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"

namespace qv {


// The local service's video on screen: a full-screen "advertisement" that counts down its length
// in real time (a paused game does not stop it). Skip ends it as skipped; the close control,
// shown once the countdown is over, ends it as finished. A video that cannot play says so and its
// close control ends it as failed. It covers the game: nothing under it takes the pointer.
class RewardedVideoOverlay : public Component {
 public:
  struct Settings {
    float seconds = 5;
    bool skippable = true;
    bool fails = false;    // the video cannot be played
    bool testMode = false;
  };

  // Opens the overlay at once. `onResult` is called exactly once, when the player ends the video.
  static RewardedVideoOverlay* Open(const Settings& settings,
                                    std::function<void(ShowResult)> onResult);

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  float remaining() const { return remaining_; }
  Button* skipButton() const { return skip_.get(); }
  Button* closeButton() const { return close_.get(); }
  Label* countdownLabel() const { return countdown_.get(); }

 private:
  void Build();
  void ShowCountdown();
  void End(ShowResult result);

  Settings settings_;
  std::function<void(ShowResult)> onResult_;
  float remaining_ = 0;
  float played_ = 0;
  Ref<Button> skip_;
  Ref<Button> close_;
  Ref<Label> countdown_;
  Ref<Image> progress_;
  Ref<GameObject> picture_;
};

}  // namespace qv
