#pragma once

#include <string>

#include "platform/core/GameObject.h"

// Signs the player in to the leaderboard service, posts the stored best score, completed levels
// and coins to their three boards and opens the service's leaderboard screen. Lives for the whole
// run; a later copy removes itself.
class LeaderboardController : public qv::Component {
 public:
  static qv::Ref<LeaderboardController> instance;
  static LeaderboardController* Instance() { return instance.get(); }

  // Set from the configuration before the first frame.
  std::string leaderboard_hiscore;
  std::string leaderboard_unlockmap;
  std::string leaderboard_totalcoins;

  void Awake() override;
  void Start() override;

  void LogIn();
  void OnAddScoreToLeaderBorad();
  void OnAddUnlockmapToLeaderBorad();
  void OnAddTotalToLeaderBorad();
  void ShowLeaderBoard();
  void ShowLeaderBoard_Android();
  void OnLogOut();

  static void Fields(qv::FieldList<LeaderboardController, qv::Component>& f);

 private:
  static void Post(int score, const std::string& board);
};
