#include "battle/LevelManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "menus/TrackingSceneController.h"
#include "platform/core/Engine.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/Label.h"
#include "support/TempStore.h"

using namespace qv;

namespace {

// The sequencer of three turns in a battle built in code: the manager with its banners and
// victory panel, the ship, and the hidden turn objects.
class LevelManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::Reset();
    GameObject::Create("Tracking")->AddComponent<TrackingSceneController>()->gameState = GameState::AdventureScene;
    GameObject* canvas = GameObject::Create("Canvas");
    GameObject* managerObject = GameObject::Create("GameManager");
    managerObject->SetActive(false);
    gm = managerObject->AddComponent<GameManagerBehavior>();
    gm->scenesValue = 1;
    gm->waveLabel = Banner("WaveLabel", canvas);
    gm->waveMax = Banner("WaveMax", canvas);
    gm->finalwave = Banner("FinalWave", canvas);
    gm->panel_Victory = GameObject::Create("panel_Victory", canvas->transform());
    gm->panel_Victory->SetActive(false);
    managerObject->SetActive(true);
    ship = GameObject::Create("Player");

    GameObject* sequencer = GameObject::Create("LevelManager");
    sequencer->SetActive(false);
    levels = sequencer->AddComponent<LevelManager>();
    for (int k = 0; k < 3; ++k) {
      GameObject* turn = GameObject::Create("Turn" + std::to_string(k));
      turn->SetActive(false);
      levels->Level.emplace_back(turn);
    }
    sequencer->SetActive(true);
  }
  void TearDown() override { Engine::Reset(); }

  static Label* Banner(const char* name, GameObject* canvas) {
    GameObject* go = GameObject::Create(name, canvas->transform());
    go->SetActive(false);
    return go->AddComponent<Label>();
  }

  static void Seconds(float s) {
    for (int k = 0; k < static_cast<int>(s * 60 + 0.5f); ++k) Engine::Step(1.0f / 60);
  }
  bool Shown(int turn) const { return levels->Level[turn]->activeSelf(); }
  // The wave banner as the player reads it: its text while it shows, or the final-wave banner.
  std::string BannerRead() const {
    if (gm->finalwave->gameObject()->activeSelf()) return "FINAL";
    return gm->waveLabel->gameObject()->activeSelf() ? gm->waveLabel->text() : "";
  }

  TempStore store_{"levels"};
  GameManagerBehavior* gm = nullptr;
  GameObject* ship = nullptr;
  LevelManager* levels = nullptr;
};

TEST_F(LevelManagerTest, ThreeTurnsShowOneAfterAnotherWithTheirBannersAndTheLastClearWins) {
  Seconds(1.0f / 60);
  EXPECT_EQ(gm->MaxWave(), 3);
  EXPECT_EQ(BannerRead(), "WAVE 1");
  EXPECT_EQ(gm->waveMax->text(), "/3");

  Seconds(2.95f);
  EXPECT_FALSE(Shown(0));
  Seconds(0.1f);
  EXPECT_TRUE(Shown(0));

  const char* banners[] = {"WAVE 2", "FINAL"};
  for (int turn = 0; turn < 2; ++turn) {
    SCOPED_TRACE(turn);
    levels->spawnedAll = true;
    Seconds(1.0f / 60);
    EXPECT_EQ(levels->count, 1);
    EXPECT_EQ(BannerRead(), banners[turn]);
    Seconds(2.95f);
    EXPECT_TRUE(Shown(turn));
    EXPECT_FALSE(Shown(turn + 1));
    Seconds(0.1f);
    EXPECT_FALSE(Shown(turn));
    EXPECT_TRUE(Shown(turn + 1));
    EXPECT_FALSE(levels->spawnedAll);
    EXPECT_EQ(levels->count, 0);
  }

  levels->spawnedAll = true;
  Seconds(1.0f / 60);
  EXPECT_EQ(gm->Wave(), 3);
  EXPECT_TRUE(gm->gameOver);
  Seconds(1.1f);
  EXPECT_TRUE(gm->panel_Victory->activeSelf());
  Seconds(5);
  EXPECT_EQ(levels->level_current, 2);
  EXPECT_EQ(levels->count, 1);
  EXPECT_TRUE(Shown(2));
}

TEST_F(LevelManagerTest, ALiveEnemyOrBossOrADeadShipHoldsTheClear) {
  enum class Holder { Enemy, Boss, ShipGone, NotAllSpawned };
  for (Holder holder : {Holder::Enemy, Holder::Boss, Holder::ShipGone, Holder::NotAllSpawned}) {
    SCOPED_TRACE(static_cast<int>(holder));
    SetUp();
    Seconds(3.1f);
    GameObject* body = GameObject::Create("Body");
    body->SetTag(holder == Holder::Boss ? "boss" : "enemy");
    body->SetActive(holder == Holder::Enemy || holder == Holder::Boss);
    ship->SetActive(holder != Holder::ShipGone);
    levels->spawnedAll = holder != Holder::NotAllSpawned;
    Seconds(5);
    EXPECT_EQ(gm->Wave(), 0);
    EXPECT_EQ(levels->count, 0);

    // The enemy dies, the boss dies, the ship is revived, the last spawner signals.
    Destroy(body);
    ship->SetActive(true);
    levels->spawnedAll = true;
    Seconds(2.0f / 60);
    EXPECT_EQ(gm->Wave(), 1);
  }
}

}  // namespace
