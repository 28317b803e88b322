#include "platform/services/ads/RewardedVideoService.h"

#include "platform/services/ServiceSlot.h"
#include "platform/services/ads/ScriptedVideoService.h"

namespace qv {

RewardedVideoService& RewardedVideoService::Get() { return ServiceSlot<RewardedVideoService, ScriptedVideoService>::Get(); }

void RewardedVideoService::Install(std::unique_ptr<RewardedVideoService> service) {
  ServiceSlot<RewardedVideoService, ScriptedVideoService>::Install(std::move(service));
}

}  // namespace qv
