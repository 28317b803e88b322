/*
 * Passes the installed rewarded video service through ServiceSlot; Install takes ownership of the
 * service it is given.
 */
#include "platform/services/ads/RewardedVideoService.h"

#include "platform/services/ServiceSlot.h"

namespace qv {

RewardedVideoService& RewardedVideoService::Get() { return ServiceSlot<RewardedVideoService>::Get(); }

void RewardedVideoService::Install(std::unique_ptr<RewardedVideoService> service) {
  ServiceSlot<RewardedVideoService>::Install(std::move(service));
}

}  // namespace qv
