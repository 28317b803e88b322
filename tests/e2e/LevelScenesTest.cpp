#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "battle/GameManagerBehavior.h"
#include "battle/LevelManager.h"
#include "battle/SpawnChicken.h"
#include "enemies/ChickenControl.h"
#include "enemies/MoveEnemy.h"
#include "enemies/RandomBulletEnemy.h"
#include "platform/anim/Animator.h"
#include "platform/content/Content.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/services/Services.h"
#include "platform/services/http/HttpScript.h"
#include "support/TempStore.h"

using namespace qv;

namespace {

// Every scene of the build order, loaded from the game's own content and run for a few seconds of
// coarse frames: it raises nothing, and a battle scene's turns are wired so that each can clear.
class LevelScenesTest : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    Engine::Reset();
    InstallContentLoader();
    // The menu asks the time server, which no test runs here: its requests stay unanswered.
    HttpService::Install(std::make_unique<HttpScript>());
  }
  void TearDown() override {
    Engine::Reset();
    qv::InstallScriptedServices();
  }

  TempStore store_{"level-scenes"};
};

// Read from the file itself: the list is needed before any test runs.
std::vector<std::string> BuildOrder() {
  json order = json::parse(std::ifstream(DefaultAssetsDir() + "/scenes/build.json"), nullptr, false);
  std::vector<std::string> names;
  if (order.is_object() && order["scenes"].is_array())
    for (const json& n : order["scenes"])
      if (n.is_string()) names.push_back(n.get<std::string>());
  return names;
}

bool HasBoss(const GameObject& turn) {
  if (turn.tag() == "boss") return true;
  for (Transform* c = turn.transform()->firstChild(); c; c = c->nextSibling())
    if (HasBoss(*c->gameObject())) return true;
  return false;
}

GameObject* Child(const GameObject& parent, const std::string& name) {
  for (Transform* c = parent.transform()->firstChild(); c; c = c->nextSibling())
    if (c->gameObject()->name() == name) return c->gameObject();
  return nullptr;
}

// What makes a turn clear in play: its own flock holder and controller, every spawner parenting
// into that holder, one last spawner, and enemies that fly and can be killed.
void ExpectTurnWired(const GameObject& turn) {
  SCOPED_TRACE(turn.name());
  EXPECT_FALSE(turn.activeSelf()) << "a turn is hidden until the sequencer shows it";
  auto* flock = turn.GetComponent<ChickenControl>();
  ASSERT_TRUE(flock) << "no flock controller on the turn";
  GameObject* holder = Child(turn, "ChickenHouse");
  ASSERT_TRUE(holder);
  EXPECT_EQ(flock->ChickenHouse.get(), holder);
  EXPECT_TRUE(flock->ChickenStartHunt);
  EXPECT_TRUE(holder->GetComponent<RandomBulletEnemy>());
  EXPECT_TRUE(holder->GetComponent<Animator>());

  std::vector<SpawnChicken*> spawners;
  turn.GetComponentsInChildren(spawners, true);
  size_t enemies = 0;
  int last = 0;
  for (const SpawnChicken* s : spawners) {
    SCOPED_TRACE(s->gameObject()->name());
    EXPECT_EQ(s->ChickenHouse.get(), holder) << "the spawner fills another turn's flock";
    EXPECT_EQ(s->GetComponentInParent<ChickenControl>(), flock);
    last += s->lastSpawnChicken ? 1 : 0;
    enemies += s->waves.enemyPrefab.size();
    for (const auto& prefab : s->waves.enemyPrefab) {
      const auto* enemy = prefab ? prefab->GetComponent<MoveEnemy>() : nullptr;
      ASSERT_TRUE(enemy) << "an enemy template without MoveEnemy";
      EXPECT_GT(enemy->Heath > 0 ? enemy->Heath : s->HeathChicken, 0) << prefab->name() << " would die at the first hit";
      EXPECT_GT(s->speedChicken, 0) << prefab->name() << " would never arrive";
    }
  }
  EXPECT_EQ(last, 1) << "spawners marked last";
  EXPECT_GT(enemies, 0u);
  EXPECT_GE(flock->chicken.size(), std::max<size_t>(35, enemies));
}

TEST_P(LevelScenesTest, LoadsRunsAndHasItsTurnsWired) {
  const std::string name = GetParam();
  LogCapture log;
  ASSERT_TRUE(SceneManager::LoadNow(name));

  auto* levels = FindObjectOfType<LevelManager>();
  const bool numbered = name.rfind("Level", 0) == 0 && name.size() > 5 && std::isdigit(name[5]);
  if (numbered || name == "Endless") {
    ASSERT_TRUE(levels) << "a battle scene without its sequencer";
  }
  if (levels) {
    ASSERT_EQ(levels->gameObject()->name(), "LevelManager");
    ASSERT_FALSE(levels->Level.empty());
    for (const auto& turn : levels->Level) {
      ASSERT_TRUE(turn);
      ExpectTurnWired(*turn);
    }
    int bosses = 0;
    for (const auto& turn : levels->Level) bosses += HasBoss(*turn) ? 1 : 0;
    const int turns = static_cast<int>(levels->Level.size());
    auto* gm = GameObject::Find("GameManager")->GetComponent<GameManagerBehavior>();
    if (numbered) {
      EXPECT_EQ(gm->scenesValue, std::stoi(name.substr(5)));
      EXPECT_GE(turns, 4);
      EXPECT_LE(turns, 10);
    }
    if (numbered || name == "Endless") {
      EXPECT_TRUE(HasBoss(*levels->Level.back())) << "the last turn has no boss";
    }
    if (name == "Endless") {
      EXPECT_GE(turns, 60);
      EXPECT_GE(bosses, 3);
      EXPECT_NE(gm->scenesValue, 0) << "a scene value of 0 stops the battle manager's clock";
      EXPECT_TRUE(gm->panel_Victory);
      EXPECT_TRUE(gm->panel_LevelFailedUIController);
    }
  }

  // The first turn shows 3 s in and its first spawner starts half a second later.
  for (int frame = 0; frame < 6 * 20; ++frame) Engine::Step(1.0f / 20);
  if (levels) {
    GameObject* first = levels->Level.front().get();
    EXPECT_TRUE(first->activeSelf());
    EXPECT_GT(Child(*first, "ChickenHouse")->transform()->childCount(), 0) << "nothing spawned into the first turn";
  }
  for (const auto& line : log.Lines()) ADD_FAILURE() << name << " logged: " << line;
}

INSTANTIATE_TEST_SUITE_P(BuildOrder, LevelScenesTest, ::testing::ValuesIn(BuildOrder()),
                         [](const auto& info) { return info.param; });

// The scenes a player reaches from the map and the menu are all in the build order.
TEST(LevelScenesOrder, HoldsEveryLevelAndEndless) {
  std::vector<std::string> order = BuildOrder();
  for (int n = 1; n <= 23; ++n)
    EXPECT_NE(std::find(order.begin(), order.end(), "Level" + std::to_string(n)), order.end()) << n;
  EXPECT_NE(std::find(order.begin(), order.end(), "Endless"), order.end());
}

}  // namespace
