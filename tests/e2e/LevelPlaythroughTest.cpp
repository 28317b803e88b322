#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "battle/GameManagerBehavior.h"
#include "battle/LevelManager.h"
#include "platform/content/Content.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/input/ScriptedInput.h"
#include "support/CalmLevelCopy.h"
#include "support/TempStore.h"

using namespace qv;

namespace {

// A level played from its first turn to the victory on a copy of the game's content whose scene
// switches the formations' fire and dives, lone chases and the boss's guns off: what is left is
// whether every turn can be cleared and the boss comes and can be beaten by a ship that starts at
// power 1 and only picks up what falls in front of it. The ship is steered under the lowest enemy.
// Every level and Endless, at a coarse frame time.
class LevelPlaythroughTest : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    Engine::Reset();
    copy_.emplace(GetParam(), "qv-play-" + GetParam());
    InstallContentLoader(copy_->assets());
  }
  void TearDown() override {
    Engine::Reset();
    copy_.reset();
  }

  // The x of the lowest enemy body on screen, or of the boss.
  static float Target(float current) {
    const GameObject* lowest = nullptr;
    for (const char* tag : {"enemy", "boss"}) {
      for (GameObject* go : GameObject::FindGameObjectsWithTag(tag)) {
        const Vector3 p = go->transform()->position();
        if (std::abs(p.x) > 2.8f || p.y > 5) continue;
        if (!lowest || p.y < lowest->transform()->position().y) lowest = go;
      }
      if (lowest) break;
    }
    return lowest ? std::clamp(lowest->transform()->position().x, -2.6f, 2.6f) : current;
  }

  std::optional<CalmLevelCopy> copy_;
  TempStore store_{"level-play"};
};

TEST_P(LevelPlaythroughTest, ClearsEveryTurnAndBeatsTheBoss) {
  ASSERT_TRUE(SceneManager::LoadNow(GetParam()));
  auto* gm = GameObject::Find("GameManager")->GetComponent<GameManagerBehavior>();
  auto* levels = GameObject::Find("LevelManager")->GetComponent<LevelManager>();
  GameObject* ship = GameObject::Find("Player");
  ASSERT_TRUE(ship);
  const int turns = static_cast<int>(levels->Level.size());

  constexpr float kFrame = 1.0f / 30;
  const int frames = static_cast<int>(turns * 90 / kFrame);  // a minute and a half per turn at most
  float x = 0;
  bool bossSeen = false;
  int frame = 0;
  for (; frame < frames && !gm->gameOver; ++frame) {
    if (frame == 5) ScriptedInput::PointerDown(WorldPoint{0, -3});
    if (frame > 5 && frame % 2 == 0) {
      x += std::clamp(Target(x) - x, -0.4f, 0.4f);
      ScriptedInput::PointerMove(WorldPoint{x, -3});
    }
    Engine::Step(kFrame);
    if (levels->level_current == turns - 1 && GameObject::FindWithTag("boss")) bossSeen = true;
  }
  ASSERT_TRUE(gm->gameOver) << "no end after " << frame * kFrame << " s; turn " << levels->level_current + 1 << " of "
                            << turns;
  EXPECT_TRUE(ship->activeInHierarchy()) << "the ship died";
  EXPECT_EQ(gm->Wave(), turns);
  EXPECT_TRUE(bossSeen);
  RecordProperty("seconds", static_cast<int>(frame * kFrame));
}

std::vector<std::string> Played() {
  std::vector<std::string> names;
  for (int n = 1; n <= 23; ++n) names.push_back("Level" + std::to_string(n));
  names.push_back("Endless");
  return names;
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelPlaythroughTest, ::testing::ValuesIn(Played()),
                         [](const auto& info) { return info.param; });

}  // namespace
