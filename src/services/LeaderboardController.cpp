/*
 * Signs in to the leaderboard service and reports three numbers to it: best score, completed
 * levels and coin balance. Start reads the board names and begins the sign-in, whose success posts
 * the best score. The three OnAdd methods read their value at the moment of the call and pass it
 * to Post, which sends it just while signed in. ShowLeaderBoard runs all three before it opens the
 * boards.
 */
#include "services/LeaderboardController.h"

#include "platform/prefs/Prefs.h"
#include "platform/services/Config.h"
#include "platform/services/leaderboard/LeaderboardService.h"
#include "shared/Coins.h"
#include "shared/KeepFirst.h"
#include "shared/StoredKeys.h"

qv::Ref<LeaderboardController> LeaderboardController::instance;

static const qv::RegisterComponent<LeaderboardController> registered("LeaderboardController");

void LeaderboardController::Fields(qv::FieldList<LeaderboardController, qv::Component>& f) {
  f.Handler<&LeaderboardController::LogIn>("LogIn")
      .Handler<&LeaderboardController::OnAddScoreToLeaderBorad>("OnAddScoreToLeaderBorad")
      .Handler<&LeaderboardController::OnAddUnlockmapToLeaderBorad>("OnAddUnlockmapToLeaderBorad")
      .Handler<&LeaderboardController::OnAddTotalToLeaderBorad>("OnAddTotalToLeaderBorad")
      .Handler<&LeaderboardController::ShowLeaderBoard>("ShowLeaderBoard")
      .Handler<&LeaderboardController::ShowLeaderBoard_Android>("ShowLeaderBoard_Android")
      .Handler<&LeaderboardController::OnLogOut>("OnLogOut");
}

void LeaderboardController::Awake() { KeepFirst(instance, this); }

void LeaderboardController::Start() {
  // The names come before LogIn, because its answer already posts to leaderboard_hiscore.
  leaderboard_hiscore = qv::Config::Text("leaderboards.hiscore", "quorvex_best_score");
  leaderboard_unlockmap = qv::Config::Text("leaderboards.unlockmap", "quorvex_levels_completed");
  leaderboard_totalcoins = qv::Config::Text("leaderboards.totalcoins", "quorvex_total_coins");
  qv::LeaderboardService::Get().Activate();
  LogIn();
}

void LeaderboardController::LogIn() {
  // The answer may come after this controller is gone, so the callback holds a reference it can
  // test instead of a bare this.
  qv::Ref<LeaderboardController> self = this;
  qv::LeaderboardService::Get().SignIn([self](bool success) {
    if (success && self) self->OnAddScoreToLeaderBorad();
  });
}

void LeaderboardController::Post(int score, const std::string& board) {
  qv::LeaderboardService& service = qv::LeaderboardService::Get();
  // Signed out, the score is dropped and not queued. The stored value stays, so a later call can
  // report it.
  if (!service.IsSignedIn()) return;
  service.ReportScore(score, board, [](bool) {});
}

void LeaderboardController::OnAddScoreToLeaderBorad() {
  // With nothing stored yet, the score posted is 0.
  Post(qv::Prefs::GetInt(StoredKeys::kBestScoreAll, 0), leaderboard_hiscore);
}
void LeaderboardController::OnAddUnlockmapToLeaderBorad() {
  Post(qv::Prefs::GetInt(StoredKeys::kLevelCompleted, 0), leaderboard_unlockmap);
}
void LeaderboardController::OnAddTotalToLeaderBorad() { Post(Coins::Balance(), leaderboard_totalcoins); }

void LeaderboardController::ShowLeaderBoard() {
  // The reports are started, not waited for, so the boards may open before the new values show.
  OnAddScoreToLeaderBorad();
  OnAddUnlockmapToLeaderBorad();
  OnAddTotalToLeaderBorad();
  qv::LeaderboardService::Get().ShowLeaderboards();
}

// A second handler name for the same action, so controls bound to either one behave alike.
void LeaderboardController::ShowLeaderBoard_Android() { ShowLeaderBoard(); }

void LeaderboardController::OnLogOut() { qv::LeaderboardService::Get().SignOut(); }
