/*
 * Installs a matching pair of ad services, video and banner, and then initialises the video one
 * from the configuration. The configuration is read during the call, so overrides must already be
 * in place.
 */
#include "platform/services/ads/AdServices.h"

#include <memory>

#include "platform/services/Config.h"
#include "platform/services/ads/LocalBannerService.h"
#include "platform/services/ads/LocalVideoService.h"
#include "platform/services/ads/ScriptedBannerService.h"
#include "platform/services/ads/ScriptedVideoService.h"

namespace qv {

namespace {

// Initialises the service installed at this moment, so both callers run it after their Install
// calls. A missing "ads.testMode" reads as 0, which leaves test mode off.
void StartVideoService() {
  RewardedVideoService::Get().Initialize(Config::Text("ads.gameId"),
                                         Config::Number("ads.testMode", 0) != 0);
}

}  // namespace

void InstallLocalAdServices() {
  RewardedVideoService::Install(std::make_unique<LocalVideoService>());
  BannerAdService::Install(std::make_unique<LocalBannerService>());
  StartVideoService();
}

void InstallScriptedAdServices() {
  RewardedVideoService::Install(std::make_unique<ScriptedVideoService>());
  BannerAdService::Install(std::make_unique<ScriptedBannerService>());
  StartVideoService();
}

}  // namespace qv
