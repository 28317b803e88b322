/*
 * Chooses the concrete class behind each service interface and installs it at start. Both entry
 * points put in the same set of services beside the ads, then their own video and banner services.
 * Last of all they initialise the video service through its interface, so it has to be installed
 * by then. The board server and the ad settings come from Config during these calls, so overrides
 * must be set beforehand.
 */
#include "platform/services/Services.h"

#include <memory>

#include "platform/services/Config.h"
#include "platform/services/ads/LocalBannerService.h"
#include "platform/services/ads/LocalVideoService.h"
#include "platform/services/ads/ScriptedBannerService.h"
#include "platform/services/ads/ScriptedVideoService.h"
#ifdef __EMSCRIPTEN__
#include "platform/services/http/FetchHttpClient.h"
#else
#include "platform/services/http/HttpClient.h"
#endif
#include "platform/services/leaderboard/BoardsLeaderboardService.h"
#include "platform/services/leaderboard/LocalLeaderboardService.h"
#include "platform/services/notification/NotificationToasts.h"
#include "platform/services/purchase/LocalPurchaseService.h"
#include "platform/services/share/LocalShareService.h"

namespace qv {

namespace {

void InstallServicesBesideAds() {
  // A board server configured ("leaderboards.server") adds its global boards to the local ones.
  if (const std::string server = Config::Text("leaderboards.server"); !server.empty()) {
    // The server address goes to the constructor, so a later change of the setting does not reach
    // this service.
    LeaderboardService::Install(std::make_unique<BoardsLeaderboardService>(server));
  } else {
    LeaderboardService::Install(std::make_unique<LocalLeaderboardService>());
  }
  PurchaseService::Install(std::make_unique<LocalPurchaseService>());
  ShareService::Install(std::make_unique<LocalShareService>());
  NotificationService::Install(std::make_unique<NotificationToasts>());
#ifdef __EMSCRIPTEN__
  HttpService::Install(std::make_unique<FetchHttpClient>());  // a browser's page has no sockets of its own
#else
  HttpService::Install(std::make_unique<HttpClient>());
#endif
}

// As a game does once at start: the configured game identifier ("ads.gameId") and test mode
// ("ads.testMode").
void StartVideoService() {
  // Any number other than 0 turns test mode on; a JSON true counts as 1, and a missing key gives
  // 0, which is off.
  RewardedVideoService::Get().Initialize(Config::Text("ads.gameId"), Config::Number("ads.testMode", 0) != 0);
}

}  // namespace

// StartVideoService initialises whatever Get returns at that moment, so it must stay after the
// video service's Install.
void InstallLocalServices() {
  InstallServicesBesideAds();
  RewardedVideoService::Install(std::make_unique<LocalVideoService>());
  BannerAdService::Install(std::make_unique<LocalBannerService>());
  StartVideoService();
}

void InstallScriptedServices() {
  InstallServicesBesideAds();
  RewardedVideoService::Install(std::make_unique<ScriptedVideoService>());
  BannerAdService::Install(std::make_unique<ScriptedBannerService>());
  StartVideoService();
}

}  // namespace qv
