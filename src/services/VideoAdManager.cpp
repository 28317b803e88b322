#include "services/VideoAdManager.h"

#include <memory>
#include <utility>

#include "platform/core/Log.h"
#include "platform/services/Config.h"
#include "progress/LevelFailedUIController.h"
#include "rewards/DailyEvent.h"
#include "rewards/PrizeWheel.h"

static const qv::RegisterComponent<VideoAdManager> registered("VideoAdManager");

VideoAdManager::VideoAdManager() : gameID(qv::Config::Text("ads.gameId")) {}

void VideoAdManager::Fields(qv::FieldList<VideoAdManager, qv::Component>& f) {
  f.Add("gameID", &VideoAdManager::gameID);
}

void VideoAdManager::ShowAd(const std::string& zone) {
  // The service takes the empty text as its default placement.
  // Only a video's first result counts: a service that calls back again (a failed video reported
  // finished after all) must not pay a reward the player did not watch for.
  auto onResult = [self = qv::Ref<VideoAdManager>(this), id = gameID,
                   answered = std::make_shared<bool>(false)](qv::ShowResult result) {
    if (std::exchange(*answered, true)) return;
    // A video outlives a scene change (the endless replay, the way back to the map), and so its
    // result may find this manager gone: the manager of the scene now on screen handles it.
    VideoAdManager* handler = self ? self.get() : qv::FindObjectOfType<VideoAdManager>();
    if (handler) {
      handler->AdCallbackhandler(result);
    } else {
      qv::RewardedVideoService::Get().Initialize(id, false);
    }
  };
  auto& service = qv::RewardedVideoService::Get();
  if (!service.IsReady(zone)) return;
  service.Show(zone, std::move(onResult));
}

void VideoAdManager::AdCallbackhandler(qv::ShowResult result) {
  auto& service = qv::RewardedVideoService::Get();
  switch (result) {
    case qv::ShowResult::Failed:
      service.Initialize(gameID, false);
      qv::Log::Write("I swear this has never happened to me before");
      break;
    case qv::ShowResult::Skipped:
      service.Initialize(gameID, false);
      qv::Log::Write("Ad skipped. Son, I am dissapointed in you");
      break;
    case qv::ShowResult::Finished:
      service.Initialize(gameID, false);
      if (PrizeWheel::checkFreeSpinInt == 1) {
        if (auto* wheel = qv::FindObjectOfType<PrizeWheel>()) wheel->SpinningCallBackAfterWatchVideoAds();
      }
      if (DailyEvent::isFreeAd == 1) {
        if (auto* freeCoins = qv::FindObjectOfType<DailyEvent>()) freeCoins->FreeAdsCallBack();
      }
      if (LevelFailedUIController::isTakeHeath == 1) {
        if (auto* panel = qv::FindObjectOfType<LevelFailedUIController>()) panel->CallBackAfterWatchVideoAds();
      }
      break;
  }
}
