#pragma once

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/services/ads/BannerAdService.h"

namespace qv {

// The banner and interstitial service of the desktop game. A banner is a strip across the bottom
// of the screen ("AdBanner"), drawn once it has loaded and been asked to show; an interstitial is
// a full-screen overlay with a close control. Settings come from the configuration ("ads.*"):
// loadSeconds, fillRate (the share of loads that bring an ad; the others fail with "No fill") and
// forceFailure (every load fails).
class LocalBannerService : public BannerAdService, private EngineSystem {
 public:
  struct Settings {
    float loadSeconds = 1.5f;
    double fillRate = 1;
    bool forceFailure = false;
    uint32_t seed = 2;

    static Settings FromConfig();
  };

  // An ad of this service: loads in real time, then raises loaded or failed to load.
  class LocalAd {
   public:
    virtual ~LocalAd() = default;
    virtual AdView& view() = 0;
    virtual void LoadEnded(bool filled, const std::string& message) = 0;
    float loadLeft = 0;
    bool loading = false;
  };

  explicit LocalBannerService(Settings settings = Settings::FromConfig());
  ~LocalBannerService() override;

  std::shared_ptr<BannerView> CreateBanner(std::string_view adUnitId, AdSize size,
                                           AdPosition position) override;
  std::shared_ptr<InterstitialAd> CreateInterstitial(std::string_view adUnitId) override;

  void StartLoad(LocalAd& ad);

 private:
  SystemOrder order() const override { return SystemOrder::BannerOverlay; }
  void BeginFrame() override;

  Settings settings_;
  std::mt19937 fill_;
  std::vector<std::weak_ptr<LocalAd>> ads_;
};

}  // namespace qv
