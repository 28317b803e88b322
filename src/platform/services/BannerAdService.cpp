/*
 * Keeps the one installed banner service in a function-local static and creates a scripted one
 * when Get finds none.
 */
#include "platform/services/BannerAdService.h"

#include "platform/services/ScriptedBannerService.h"

namespace qv {

namespace {

std::unique_ptr<BannerAdService>& installed() {
  static std::unique_ptr<BannerAdService> service;
  return service;
}

}  // namespace

BannerAdService& BannerAdService::Get() {
  auto& service = installed();
  if (!service) service = std::make_unique<ScriptedBannerService>();
  return *service;
}

// The previous service is destroyed here, ending references that Get returned earlier.
void BannerAdService::Install(std::unique_ptr<BannerAdService> service) {
  installed() = std::move(service);
}

}  // namespace qv
