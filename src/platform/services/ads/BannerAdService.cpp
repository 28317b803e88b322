#include "platform/services/ads/BannerAdService.h"

#include "platform/services/ServiceSlot.h"
#include "platform/services/ads/ScriptedBannerService.h"

namespace qv {

BannerAdService& BannerAdService::Get() { return ServiceSlot<BannerAdService, ScriptedBannerService>::Get(); }

void BannerAdService::Install(std::unique_ptr<BannerAdService> service) {
  ServiceSlot<BannerAdService, ScriptedBannerService>::Install(std::move(service));
}

}  // namespace qv
