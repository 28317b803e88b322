#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace qv {

// A run the player has just finished: how it ended and its replay (the replay file's JSON text).
struct FinishedRun {
  int level = 0;  // 0 for endless
  bool won = false;
  int score = 0;
  int coins = 0;  // picked up in the run
  int wave = 0;   // reached in endless
  std::string replay;
};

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
  // Boards that keep only what they have seen played take the run; the others go by the scores
  // reported and ignore it.
  virtual void SubmitRun(const FinishedRun& /*run*/) {}

  static LeaderboardService& Get();
  static void Install(std::unique_ptr<LeaderboardService> service);
};

}  // namespace qv
