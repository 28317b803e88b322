#include "platform/services/leaderboard/LeaderboardService.h"

#include "platform/services/ServiceSlot.h"

namespace qv {

LeaderboardService& LeaderboardService::Get() { return ServiceSlot<LeaderboardService>::Get(); }

void LeaderboardService::Install(std::unique_ptr<LeaderboardService> service) {
  ServiceSlot<LeaderboardService>::Install(std::move(service));
}

}  // namespace qv
