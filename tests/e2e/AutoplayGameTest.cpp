#include <gtest/gtest.h>

#include <string>

#include "app/AutoplayRun.h"
#include "app/AutoplaySession.h"
#include "enemies/ShipHit.h"
#include "platform/content/Content.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/physics/Collider2D.h"
#include "platform/prefs/Prefs.h"
#include "platform/services/Services.h"
#include "platform/services/ads/ScriptedVideoService.h"
#include "platform/ui/Button.h"
#include "progress/SelectLevel.h"
#include "support/EngineTest.h"
#include "support/TempStore.h"

namespace {

constexpr float kFrame = 1.0f / 60;
// The seed every level is played on; a change that makes a level lost on it is a change in how
// hard the game is (or in how well the autopilot flies, or in the order things happen), and should
// be looked at as such. tools/find-autoplay-seed lists the seeds that win every level.
constexpr uint64_t kSeed = 11;

class AutoplayGame : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    qv::InstallContentLoader();
    qv::InstallScriptedServices();
  }

  static bool WaitForScene(const std::string& name) {
    for (int i = 0; i < 600 && qv::Scene::Current().name() != name; ++i) qv::Engine::Step(kFrame);
    return qv::Scene::Current().name() == name;
  }
  static void Seconds(float s) {
    for (float t = 0; t < s; t += kFrame) qv::Engine::Step(kFrame);
  }
  static bool LevelOpenOnMap(int level) {
    const SelectLevel* map = qv::FindObjectOfType<SelectLevel>();
    return map && map->btn_Level[level - 1] && map->btn_Level[level - 1]->interactable;
  }
  static void StartLevelFromMap(int level) {
    const SelectLevel* map = qv::FindObjectOfType<SelectLevel>();
    ASSERT_NE(map, nullptr);
    ASSERT_TRUE(TapButton(map->btn_Level[level - 1]->gameObject()->Path(), kFrame));
    Seconds(0.5f);
    ASSERT_TRUE(TapButton("Canvas/panel_BeforePlay/Window/Play", kFrame));
    ASSERT_TRUE(WaitForScene("Level" + std::to_string(level)));
  }

  TempStore store_{"autoplay-game"};
};

class EveryLevel : public AutoplayGame, public ::testing::WithParamInterface<int> {};

TEST_P(EveryLevel, IsWonByTheAutopilot) {
  std::string error;
  const LevelResult result = AutoplayRun(kSeed, kFrame).PlayFromMap(GetParam(), error);
  ASSERT_EQ(error, "");
  EXPECT_TRUE(result.won) << "level " << GetParam() << " lost after " << result.time << " s with " << result.score;
  EXPECT_GT(result.score, 0);
}

INSTANTIATE_TEST_SUITE_P(Levels, EveryLevel, ::testing::Range(1, 24));

TEST_F(AutoplayGame, EndlessReachesWaveTwenty) {
  std::string error;
  const LevelResult result = AutoplayRun(kSeed, kFrame).PlayEndless(20, error);
  ASSERT_EQ(error, "");
  EXPECT_GE(result.level, 20);
}

// A store whose progress has scrolled the map to its top: level 1's button is dragged into view.
TEST_F(AutoplayGame, APlayedStoreStillReachesTheFirstLevel) {
  qv::Prefs::SetInt("LevelCompleted", 23);
  std::string error;
  const LevelResult result = AutoplayRun(kSeed, kFrame).PlayFromMap(1, error);
  ASSERT_EQ(error, "");
  EXPECT_TRUE(result.won);
}

// The window's pilot, stepped as the window does: from the menu through the map and the pre-play
// panel into level 1, and on from its victory panel into level 2.
TEST_F(AutoplayGame, TheSessionPlaysFromTheMenuIntoTheNextLevel) {
  ASSERT_TRUE(qv::SceneManager::LoadNow("Main"));
  AutoplaySession session;
  bool sawLevelOne = false;
  for (int frame = 0; frame < int(300 / kFrame) && qv::Scene::Current().name() != "Level2"; ++frame) {
    session.BeforeFrame(kFrame);
    qv::Engine::Step(kFrame);
    sawLevelOne = sawLevelOne || qv::Scene::Current().name() == "Level1";
  }
  EXPECT_TRUE(sawLevelOne);
  EXPECT_EQ(qv::Scene::Current().name(), "Level2");
  EXPECT_EQ(qv::Prefs::GetInt("LevelCompleted"), 1);
}

// Lost once, the session takes the revive and flies on; lost again, it plays the level again.
TEST_F(AutoplayGame, TheSessionRevivesOnceAndThenPlaysTheLevelAgain) {
  qv::ScriptedVideoService::Installed()->SetReady(true);
  ASSERT_TRUE(qv::SceneManager::LoadNow("Level1"));
  AutoplaySession session;
  auto frames = [&](float seconds) {
    for (float t = 0; t < seconds; t += kFrame) {
      session.BeforeFrame(kFrame);
      qv::Engine::Step(kFrame);
    }
  };
  auto lose = [] {
    auto* manager = qv::GameObject::Find("GameManager")->GetComponent<GameManagerBehavior>();
    qv::GameObject* ship = qv::GameObject::Find("ship/Player");
    ASSERT_NE(ship, nullptr);
    manager->SetScore(manager->Score() + 100);  // a run that scored, as the panel's count expects
    ShipHit::Kill(*ship->GetComponent<qv::Collider2D>(), manager, nullptr, true);
  };
  frames(5);
  const qv::Ref<qv::GameObject> manager = qv::GameObject::Find("GameManager");
  lose();
  frames(15);
  ASSERT_TRUE(manager) << "the level was started again instead of revived";
  auto* battle = manager->GetComponent<GameManagerBehavior>();
  EXPECT_FALSE(battle->panel_LevelFailedUIController->activeInHierarchy()) << "no revive taken";
  EXPECT_NE(qv::GameObject::Find("ship/Player"), nullptr);

  lose();
  frames(15);
  EXPECT_EQ(qv::Scene::Current().name(), "Level1");
  EXPECT_FALSE(manager) << "the level was not started again";
  EXPECT_NE(qv::GameObject::Find("GameManager"), nullptr);
}

// A new player's first session: the menu, the map, level 1, the victory panel's next, level 2,
// back to the map and home, with the stored progress checked at each step.
TEST_F(AutoplayGame, FromAFreshStoreThroughTwoLevelsAndHome) {
  AutoplayRun run(kSeed, kFrame);
  ASSERT_TRUE(qv::SceneManager::LoadNow("Main"));
  Seconds(0.5f);
  EXPECT_EQ(qv::Prefs::GetInt("LevelCompleted"), 0);
  const int coinsAtStart = qv::Prefs::GetInt("Coins");

  ASSERT_TRUE(TapButton("Canvas/ViewMain/Buttons/BtnStart", kFrame));
  ASSERT_TRUE(WaitForScene("Map_Level"));
  Seconds(0.5f);
  EXPECT_TRUE(LevelOpenOnMap(1));
  EXPECT_FALSE(LevelOpenOnMap(2));

  StartLevelFromMap(1);
  EXPECT_EQ(qv::Prefs::GetInt("Level"), 0);
  LevelResult first = run.FlyBattle(1, 900, [] { return false; });
  ASSERT_TRUE(first.won);
  Seconds(8);  // the victory panel counts up and books its coins
  EXPECT_EQ(qv::Prefs::GetInt("LevelCompleted"), 1);
  EXPECT_GT(qv::Prefs::GetInt("HighScore_1"), 0);
  EXPECT_GT(qv::Prefs::GetInt("Coins"), coinsAtStart);
  const int coinsAfterOne = qv::Prefs::GetInt("Coins");

  ASSERT_TRUE(TapButton("Canvas/panel_Victory/Board/btn_Next", kFrame));
  ASSERT_TRUE(WaitForScene("Map_Level"));
  Seconds(0.5f);
  EXPECT_TRUE(LevelOpenOnMap(2));
  EXPECT_FALSE(LevelOpenOnMap(3));

  StartLevelFromMap(2);
  EXPECT_EQ(qv::Prefs::GetInt("Level"), 1);
  LevelResult second = run.FlyBattle(2, 900, [] { return false; });
  ASSERT_TRUE(second.won);
  Seconds(8);
  EXPECT_EQ(qv::Prefs::GetInt("LevelCompleted"), 2);
  EXPECT_GT(qv::Prefs::GetInt("HighScore_2"), 0);
  EXPECT_GT(qv::Prefs::GetInt("Coins"), coinsAfterOne);

  ASSERT_TRUE(TapButton("Canvas/panel_Victory/Board/btn_Back", kFrame));
  ASSERT_TRUE(WaitForScene("Map_Level"));
  Seconds(0.5f);
  EXPECT_TRUE(LevelOpenOnMap(3));
  ASSERT_TRUE(TapButton("Canvas/TopBar/Home", kFrame));
  ASSERT_TRUE(WaitForScene("Main"));

  // What a new start of the game reads back.
  const int coins = qv::Prefs::GetInt("Coins");
  qv::Prefs::Save();
  store_.Reopen();
  EXPECT_EQ(qv::Prefs::GetInt("LevelCompleted"), 2);
  EXPECT_EQ(qv::Prefs::GetInt("Coins"), coins);
}

}  // namespace
