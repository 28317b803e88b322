#include "platform/services/leaderboard/LeaderboardService.h"

#include "platform/services/ServiceSlot.h"
#include "platform/services/leaderboard/LocalLeaderboardService.h"

namespace qv {

LeaderboardService& LeaderboardService::Get() { return ServiceSlot<LeaderboardService, LocalLeaderboardService>::Get(); }

void LeaderboardService::Install(std::unique_ptr<LeaderboardService> service) {
  ServiceSlot<LeaderboardService, LocalLeaderboardService>::Install(std::move(service));
}

}  // namespace qv
