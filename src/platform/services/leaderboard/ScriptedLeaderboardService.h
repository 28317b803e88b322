#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/services/leaderboard/LeaderboardService.h"

namespace qv {

// The leaderboard service of tests and scenarios: sign-in answers as told, and every call is
// written down in order.
class ScriptedLeaderboardService final : public LeaderboardService {
 public:
  // One call to the service: "Activate", "SignIn", "ReportScore", "ShowLeaderboards", "SignOut".
  struct Call {
    std::string what;
    std::string board;
    std::int64_t score = 0;
  };

  void Activate() override { calls_.push_back({"Activate", "", 0}); }
  void SignIn(std::function<void(bool success)> onResult) override;
  bool IsSignedIn() const override { return signedIn_; }
  void ReportScore(std::int64_t score, std::string_view board, std::function<void(bool success)> onDone) override;
  void ShowLeaderboards() override { calls_.push_back({"ShowLeaderboards", "", 0}); }
  void SignOut() override;

  // What the next sign-ins answer (true at first).
  void SetSignInAnswer(bool success) { signInAnswer_ = success; }
  const std::vector<Call>& calls() const { return calls_; }
  // The posted scores only, in order.
  std::vector<Call> posts() const;
  void ClearCalls() { calls_.clear(); }

  // The installed service when it is a scripted one, else null.
  static ScriptedLeaderboardService* Installed();

 private:
  bool signInAnswer_ = true;
  bool signedIn_ = false;
  std::vector<Call> calls_;
};

}  // namespace qv
