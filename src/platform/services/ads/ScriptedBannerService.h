#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/services/ads/BannerAdService.h"

namespace qv {

// The banner and interstitial service of tests and scenarios: loads end when told.
class ScriptedBannerService : public BannerAdService {
 public:
  class Banner : public BannerView {
   public:
    void LoadAd(const AdRequest& request) override;
    void Show() override { shown = true; }
    void Destroy() override { destroyed = true; }
    std::string adUnitId;
    int loads = 0;
    bool loaded = false;
    bool failed = false;
    bool shown = false;
    bool destroyed = false;
  };
  class Interstitial : public InterstitialAd {
   public:
    void LoadAd(const AdRequest& request) override;
    bool IsLoaded() override { return loaded; }
    void Show() override { ++shows; }
    std::string adUnitId;
    int loads = 0;
    bool loaded = false;
    bool failed = false;
    int shows = 0;
  };

  std::shared_ptr<BannerView> CreateBanner(std::string_view adUnitId, AdSize size,
                                           AdPosition position) override;
  std::shared_ptr<InterstitialAd> CreateInterstitial(std::string_view adUnitId) override;

  // Ends every load in progress: loaded, or failed with `message`.
  void FinishLoads();
  void FailLoads(const std::string& message);

  // Everything created, oldest first.
  const std::vector<std::shared_ptr<Banner>>& banners() const { return banners_; }
  const std::vector<std::shared_ptr<Interstitial>>& interstitials() const {
    return interstitials_;
  }

  // The installed service when it is a scripted one, else null.
  static ScriptedBannerService* Installed();

 private:
  std::vector<std::shared_ptr<Banner>> banners_;
  std::vector<std::shared_ptr<Interstitial>> interstitials_;
};

}  // namespace qv
