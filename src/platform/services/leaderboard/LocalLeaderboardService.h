#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/services/leaderboard/LeaderboardService.h"

namespace qv {

// The leaderboards on this machine: the local player is signed in as soon as asked, each board
// keeps the player's best posted score, and the boards live in one file of the data folder
// (replaced whole on every change). The leaderboard screen is the "panel_leaderboard" template,
// shown over whatever scene runs.
class LocalLeaderboardService final : public LeaderboardService {
 public:
  static constexpr const char* kFileName = "leaderboards.json";

  // The boards file; DataFolder() + kFileName when empty.
  explicit LocalLeaderboardService(std::string filePath = "");

  void Activate() override;
  void SignIn(std::function<void(bool success)> onResult) override;
  bool IsSignedIn() const override { return signedIn_; }
  void ReportScore(std::int64_t score, std::string_view board, std::function<void(bool success)> onDone) override;
  void ShowLeaderboards() override;
  void SignOut() override;

  struct Board {
    std::string id;
    std::int64_t best = 0;
  };

  const std::string& playerName() const { return player_; }
  // In the order they were first posted to, as the file holds them.
  const std::vector<Board>& boards();

 private:
  void Load();
  bool Save();

  std::string path_;
  std::string player_;
  bool loaded_ = false;
  bool signedIn_ = false;
  std::vector<Board> boards_;
};

}  // namespace qv
