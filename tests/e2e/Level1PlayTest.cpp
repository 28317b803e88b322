#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "battle/GameManagerBehavior.h"
#include "platform/content/Content.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/input/ScriptedInput.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/Label.h"
#include "support/CalmLevelCopy.h"
#include "support/EngineTest.h"
#include "support/TempStore.h"

using namespace qv;

namespace {

// Level 1 played from its first wave to the victory call, on a copy of the game's content whose
// level file switches the formations' fire, their dives, lone chases and the boss's guns off. The
// ship is steered under the lowest enemy left and shoots its way through every turn.
class Level1PlayTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    copy_.emplace("Level1", "qv-level1");
    InstallContentLoader(copy_->assets());
  }
  void TearDown() override {
    EngineTest::TearDown();
    copy_.reset();
  }

  // The x of the lowest enemy body in play, or of the boss.
  static float Target(float current) {
    const GameObject* lowest = nullptr;
    for (const char* tag : {"enemy", "boss"}) {
      for (GameObject* go : GameObject::FindGameObjectsWithTag(tag))
        if (!lowest || go->transform()->position().y < lowest->transform()->position().y) lowest = go;
      if (lowest) break;
    }
    return lowest ? std::clamp(lowest->transform()->position().x, -2.6f, 2.6f) : current;
  }

  std::optional<CalmLevelCopy> copy_;
  TempStore store_{"level1"};
};

TEST_F(Level1PlayTest, PlaysFromTheFirstWaveThroughTheBossToVictory) {
  // Started on its own, with no map before it: the level sets up its run all the same.
  ASSERT_TRUE(SceneManager::LoadNow("Level1"));
  auto* gm = GameObject::Find("GameManager")->GetComponent<GameManagerBehavior>();
  GameObject* ship = GameObject::Find("Player");
  ASSERT_TRUE(ship);

  Engine::Step(1.0f / 60);
  EXPECT_EQ(GameObject::Find("Canvas/LevelInfo")->GetComponent<Label>()->text(), "LEVEL 1");
  EXPECT_EQ(gm->Power(), 1);

  std::vector<std::string> banners;
  auto read = [&] {
    std::string shown;
    if (gm->finalwave->gameObject()->activeInHierarchy()) shown = gm->finalwave->text();
    if (gm->waveLabel->gameObject()->activeInHierarchy()) shown = gm->waveLabel->text();
    if (!shown.empty() && (banners.empty() || banners.back() != shown)) banners.push_back(shown);
    if (shown.empty() && !banners.empty() && banners.back() != "") banners.push_back("");
  };
  float x = 0;
  const int frames = 600 * 60;
  int frame = 0;
  for (; frame < frames && !gm->gameOver; ++frame) {
    if (frame == 10) ScriptedInput::PointerDown(WorldPoint{0, -3});
    if (frame > 10 && frame % 4 == 0) {
      x += std::clamp(Target(x) - x, -0.4f, 0.4f);
      ScriptedInput::PointerMove(WorldPoint{x, -3});
    }
    Engine::Step(1.0f / 60);
    read();
  }
  ASSERT_TRUE(gm->gameOver) << "no end after " << frames / 60 << " s; wave " << gm->Wave();
  EXPECT_TRUE(ship->activeInHierarchy()) << "the ship died";
  EXPECT_EQ(gm->MaxWave(), 5);
  EXPECT_EQ(gm->Wave(), 5);
  std::erase(banners, "");
  EXPECT_EQ(banners, (std::vector<std::string>{"WAVE 1", "WAVE 2", "WAVE 3", "WAVE 4", "FINAL WAVE"}));

  for (int k = 0; k < 70; ++k) Engine::Step(1.0f / 60);
  EXPECT_TRUE(gm->panel_Victory->activeSelf());
  EXPECT_GT(gm->Score(), 0);
  // The coins picked up, and the victory panel's bonus for the score.
  EXPECT_EQ(Prefs::GetInt("Coins", 0), GameManagerBehavior::CoinsEarn + gm->Score() / 1000 * 5);
  RecordProperty("seconds", frame / 60);
}

}  // namespace
