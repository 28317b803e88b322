/*
 * Records calls in calls_ and answers from two flags: SignIn copies the scripted answer into
 * signedIn_, and ReportScore later answers with that flag. Calls are recorded before the callback
 * runs, so calls made inside a callback come after the one that caused them.
 */
#include "platform/services/leaderboard/ScriptedLeaderboardService.h"

namespace qv {

void ScriptedLeaderboardService::SignIn(std::function<void(bool success)> onResult) {
  calls_.push_back({"SignIn", "", 0});
  signedIn_ = signInAnswer_;
  if (onResult) onResult(signInAnswer_);
}

void ScriptedLeaderboardService::ReportScore(std::int64_t score, std::string_view board,
                                             std::function<void(bool success)> onDone) {
  calls_.push_back({"ReportScore", std::string(board), score});
  if (onDone) onDone(signedIn_);
}

void ScriptedLeaderboardService::SignOut() {
  calls_.push_back({"SignOut", "", 0});
  signedIn_ = false;
}

// Returns copies, so the result outlives ClearCalls.
std::vector<ScriptedLeaderboardService::Call> ScriptedLeaderboardService::posts() const {
  std::vector<Call> posts;
  for (const Call& c : calls_)
    if (c.what == "ReportScore") posts.push_back(c);
  return posts;
}

ScriptedLeaderboardService* ScriptedLeaderboardService::Installed() {
  // The pointer form of dynamic_cast gives null for another kind of service, where the reference
  // form would throw.
  return dynamic_cast<ScriptedLeaderboardService*>(&LeaderboardService::Get());
}

}  // namespace qv
