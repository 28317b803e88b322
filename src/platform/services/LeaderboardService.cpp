/*
 * Passes the leaderboard interface's lookup and installation to a shared slot; both functions must
 * name the same slot type to reach the same service.
 */
#include "platform/services/LeaderboardService.h"

#include "platform/services/LocalLeaderboardService.h"
#include "platform/services/ServiceSlot.h"

namespace qv {

LeaderboardService& LeaderboardService::Get() { return ServiceSlot<LeaderboardService, LocalLeaderboardService>::Get(); }

void LeaderboardService::Install(std::unique_ptr<LeaderboardService> service) {
  ServiceSlot<LeaderboardService, LocalLeaderboardService>::Install(std::move(service));
}

}  // namespace qv
