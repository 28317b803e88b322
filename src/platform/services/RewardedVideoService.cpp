#include "platform/services/RewardedVideoService.h"

#include "platform/services/ScriptedVideoService.h"

namespace qv {

namespace {

std::unique_ptr<RewardedVideoService>& installed() {
  static std::unique_ptr<RewardedVideoService> service;
  return service;
}

}  // namespace

RewardedVideoService& RewardedVideoService::Get() {
  auto& service = installed();
  if (!service) service = std::make_unique<ScriptedVideoService>();
  return *service;
}

void RewardedVideoService::Install(std::unique_ptr<RewardedVideoService> service) {
  installed() = std::move(service);
}

}  // namespace qv
