#pragma once

#include <functional>

#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/ui/Button.h"

namespace qv {

// The local service's interstitial on screen: a full-screen "advertisement" with a close
// control. It covers the game until the player closes it.
class InterstitialOverlay : public Component {
 public:
  // Opens the overlay at once; `onClosed` is called once, when the player closes it.
  static InterstitialOverlay* Open(bool testMode, std::function<void()> onClosed);

  void OnEnable() override;
  void OnDisable() override;

  Button* closeButton() const { return close_.get(); }

 private:
  void Close();

  std::function<void()> onClosed_;
  Ref<Button> close_;
};

}  // namespace qv
