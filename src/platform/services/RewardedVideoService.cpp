/*
 * Passes the rewarded video interface's lookup and installation to a shared slot, which takes
 * ownership of the service moved into it.
 */
#include "platform/services/RewardedVideoService.h"

#include "platform/services/ScriptedVideoService.h"
#include "platform/services/ServiceSlot.h"

namespace qv {

RewardedVideoService& RewardedVideoService::Get() { return ServiceSlot<RewardedVideoService, ScriptedVideoService>::Get(); }

void RewardedVideoService::Install(std::unique_ptr<RewardedVideoService> service) {
  ServiceSlot<RewardedVideoService, ScriptedVideoService>::Install(std::move(service));
}

}  // namespace qv
