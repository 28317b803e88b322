#include "platform/services/LeaderboardService.h"

#include "platform/services/LocalLeaderboardService.h"

namespace qv {

namespace {

std::unique_ptr<LeaderboardService>& installed() {
  static std::unique_ptr<LeaderboardService> service;
  return service;
}

}  // namespace

LeaderboardService& LeaderboardService::Get() {
  auto& service = installed();
  if (!service) service = std::make_unique<LocalLeaderboardService>();
  return *service;
}

void LeaderboardService::Install(std::unique_ptr<LeaderboardService> service) { installed() = std::move(service); }

}  // namespace qv
