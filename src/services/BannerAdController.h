#pragma once

#include <memory>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/services/ads/BannerAdService.h"

// Keeps one banner at the bottom of the screen and one interstitial ready. The first controller
// lives for the rest of the run; a later one removes its own object.
class BannerAdController : public qv::Component {
 public:
  // The live controller; null when none is live (callers skip their call).
  static BannerAdController* Instance();

  std::shared_ptr<qv::BannerView> bannerView;
  std::shared_ptr<qv::InterstitialAd> interstitial;
  std::string Interstitial_ID;
  std::string Banner_ID;

  void Awake() override;

  void RequestBanner();
  void ShowBanner();
  void DestroyBanner();
  void RequestInterstitial();
  void ShowInterstitial();
  qv::AdRequest CreateAdRequest();

  void HandleAdLoaded(qv::AdView& sender, const qv::AdEventArgs& args);
  void HandleAdFailedToLoad(qv::AdView& sender, const qv::AdEventArgs& args);
  void HandleAdOpened(qv::AdView& sender, const qv::AdEventArgs& args);
  void HandleAdClosed(qv::AdView& sender, const qv::AdEventArgs& args);
  void HandleAdLeftApplication(qv::AdView& sender, const qv::AdEventArgs& args);
  void HandleInterstitialLoaded(qv::AdView& sender, const qv::AdEventArgs& args);
  void HandleInterstitialFailedToLoad(qv::AdView& sender, const qv::AdEventArgs& args);
  void HandleInterstitialOpened(qv::AdView& sender, const qv::AdEventArgs& args);
  void HandleInterstitialClosed(qv::AdView& sender, const qv::AdEventArgs& args);
  void HandleInterstitialLeftApplication(qv::AdView& sender, const qv::AdEventArgs& args);

  static void Fields(qv::FieldList<BannerAdController, qv::Component>& f);

 private:
  static qv::Ref<BannerAdController> instance;
};
