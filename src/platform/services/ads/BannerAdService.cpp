/*
 * Hands the banner interface's lookup and installation to its service slot, where Get aborts while
 * nothing is installed.
 */
#include "platform/services/ads/BannerAdService.h"

#include "platform/services/ServiceSlot.h"

namespace qv {

BannerAdService& BannerAdService::Get() { return ServiceSlot<BannerAdService>::Get(); }

void BannerAdService::Install(std::unique_ptr<BannerAdService> service) {
  ServiceSlot<BannerAdService>::Install(std::move(service));
}

}  // namespace qv
