#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

namespace qv {

// The game platform's leaderboards: a signed-in local player posts scores to boards named by
// identifier and can open a screen listing every board. One service is installed at a time;
// callbacks run on the main loop.
class LeaderboardService {
 public:
  virtual ~LeaderboardService() = default;

  // Makes this the service the game's leaderboard calls go to.
  virtual void Activate() = 0;
  virtual void SignIn(std::function<void(bool success)> onResult) = 0;
  virtual bool IsSignedIn() const = 0;
  virtual void ReportScore(std::int64_t score, std::string_view board, std::function<void(bool success)> onDone) = 0;
  virtual void ShowLeaderboards() = 0;
  virtual void SignOut() = 0;

  static LeaderboardService& Get();
  static void Install(std::unique_ptr<LeaderboardService> service);
};

}  // namespace qv
