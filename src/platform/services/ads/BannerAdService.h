#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/core/Event.h"

namespace qv {

// An ad request with nothing set on it: no keywords, no test devices, no extras.
struct AdRequest {};

struct AdEventArgs {
  std::string message;  // the failure message of a failed load; empty otherwise
};

enum class AdSize { FullWidth };   // full screen width, the service chooses the height
enum class AdPosition { Bottom };

class AdView;
using AdEvent = Event<AdView&, const AdEventArgs&>;

// What a banner and an interstitial share: a load and the five events they raise.
class AdView {
 public:
  virtual ~AdView() = default;
  virtual void LoadAd(const AdRequest& request) = 0;

  AdEvent OnAdLoaded;
  AdEvent OnAdFailedToLoad;
  AdEvent OnAdOpening;
  AdEvent OnAdClosed;
  AdEvent OnAdLeavingApplication;
};

// A banner: shown once loaded and asked to show; removed for good by Destroy.
class BannerView : public AdView {
 public:
  virtual void Show() = 0;
  virtual void Destroy() = 0;
};

// A full-screen ad that covers the game until the player closes it.
class InterstitialAd : public AdView {
 public:
  virtual bool IsLoaded() = 0;
  virtual void Show() = 0;
};

// The banner and interstitial ad service. One is installed at a time; events come on the main
// loop. The service keeps an ad on screen alive after the game has let go of it.
class BannerAdService {
 public:
  virtual ~BannerAdService() = default;
  virtual std::shared_ptr<BannerView> CreateBanner(std::string_view adUnitId, AdSize size,
                                                   AdPosition position) = 0;
  virtual std::shared_ptr<InterstitialAd> CreateInterstitial(std::string_view adUnitId) = 0;

  static BannerAdService& Get();
  static void Install(std::unique_ptr<BannerAdService> service);
};

}  // namespace qv
