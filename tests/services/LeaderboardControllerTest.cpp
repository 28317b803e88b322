/*
 * Checks what a LeaderboardController asks of a scripted leaderboard service, which records the
 * calls in order and answers sign-in as told. Scores are written to Prefs, the controller posts
 * them to boards named in Config, and the tests compare the recorded board and score pairs. Board
 * names and service must be in place before the controller's first frame, when it activates, signs
 * in and posts.
 */
#include "services/LeaderboardController.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/core/Engine.h"
#include "platform/prefs/Prefs.h"
#include "platform/services/Config.h"
#include "platform/services/Services.h"
#include "platform/services/leaderboard/ScriptedLeaderboardService.h"
#include "support/EngineTest.h"
#include "support/TempStore.h"

using namespace qv;

namespace {

using Call = ScriptedLeaderboardService::Call;

class LeaderboardControllerTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // Short made-up board names let a test tell from a post alone which score went where.
    Config::Override("leaderboards.hiscore", "best");
    Config::Override("leaderboards.unlockmap", "levels");
    Config::Override("leaderboards.totalcoins", "coins");
    LeaderboardService::Install(std::make_unique<ScriptedLeaderboardService>());
    service_ = ScriptedLeaderboardService::Installed();
  }
  void TearDown() override {
    EngineTest::TearDown();
    qv::InstallScriptedServices();
    // The overrides are global, so they are dropped here to keep them out of other tests.
    Config::Reset();
  }

  LeaderboardController* Started() {
    auto* controller = GameObject::Create("LeaderboardController")->AddComponent<LeaderboardController>();
    // Start-up work happens in this frame; calls recorded so far therefore include it unless the
    // test clears them.
    Engine::Step(1 / 60.f);
    return controller;
  }

  // Reduces calls to board and score, so that a whole sequence can be compared in one expectation.
  static std::vector<std::pair<std::string, std::int64_t>> Posts(const std::vector<Call>& calls) {
    std::vector<std::pair<std::string, std::int64_t>> posts;
    for (const Call& c : calls) posts.emplace_back(c.board, c.score);
    return posts;
  }

  // A store of the test's own: scores that a test does not set read as 0.
  TempStore prefs_{"leaderboard-controller"};
  ScriptedLeaderboardService* service_ = nullptr;
};

TEST_F(LeaderboardControllerTest, StartActivatesSignsInAndPostsTheBestScore) {
  Prefs::SetInt("BestScoreAll", 4200);
  LeaderboardController* controller = Started();
  EXPECT_EQ(controller->leaderboard_hiscore, "best");
  EXPECT_EQ(controller->leaderboard_totalcoins, "coins");
  ASSERT_EQ(service_->calls().size(), 3u);
  EXPECT_EQ(service_->calls()[0].what, "Activate");
  EXPECT_EQ(service_->calls()[1].what, "SignIn");
  EXPECT_EQ(Posts(service_->posts()), (std::vector<std::pair<std::string, std::int64_t>>{{"best", 4200}}));
}

TEST_F(LeaderboardControllerTest, BothShowOperationsPostTheThreeBoardsInOrderEvenAtZeroThenShow) {
  for (auto show : {&LeaderboardController::ShowLeaderBoard, &LeaderboardController::ShowLeaderBoard_Android}) {
    // Removes the previous round's controller; otherwise the new one would count as a later copy
    // and remove itself.
    Engine::Reset();
    LeaderboardController* controller = Started();
    // Drops the start-up calls, so the four counted below are three posts and one request for the
    // screen.
    service_->ClearCalls();
    (controller->*show)();
    const std::vector<Call>& calls = service_->calls();
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(Posts(service_->posts()),
              (std::vector<std::pair<std::string, std::int64_t>>{{"best", 0}, {"levels", 0}, {"coins", 0}}));
    EXPECT_EQ(calls.back().what, "ShowLeaderboards");
  }
  Prefs::SetInt("BestScoreAll", 7);
  Prefs::SetInt("LevelCompleted", 23);
  Prefs::SetInt("Coins", 90000);
  service_->ClearCalls();
  LeaderboardController::Instance()->ShowLeaderBoard();
  EXPECT_EQ(Posts(service_->posts()),
            (std::vector<std::pair<std::string, std::int64_t>>{{"best", 7}, {"levels", 23}, {"coins", 90000}}));
}

TEST_F(LeaderboardControllerTest, WithoutSignInNothingIsPostedButTheScreenIsStillAskedFor) {
  service_->SetSignInAnswer(false);
  LeaderboardController* controller = Started();
  controller->OnAddUnlockmapToLeaderBorad();
  controller->ShowLeaderBoard();
  // Neither start-up, the direct post nor the three from ShowLeaderBoard got through.
  EXPECT_TRUE(service_->posts().empty());
  EXPECT_EQ(service_->calls().back().what, "ShowLeaderboards");

  // Signing in again posts the best score; signing out stops the posts again.
  service_->SetSignInAnswer(true);
  controller->LogIn();
  // This one post is the best score sent by LogIn; the count staying at 1 below shows that logging
  // out blocks the total.
  EXPECT_EQ(service_->posts().size(), 1u);
  controller->OnLogOut();
  controller->OnAddTotalToLeaderBorad();
  EXPECT_EQ(service_->posts().size(), 1u);
}

TEST_F(LeaderboardControllerTest, FirstControllerLivesOnAndALaterCopyRemovesItself) {
  LeaderboardController* first = Started();
  // A Ref turns false once its object is destroyed, which a plain pointer could not report.
  Ref<GameObject> second = GameObject::Create("Copy");
  second->AddComponent<LeaderboardController>();
  Engine::Step(1 / 60.f);
  EXPECT_FALSE(second);
  EXPECT_EQ(LeaderboardController::Instance(), first);
}

}  // namespace
