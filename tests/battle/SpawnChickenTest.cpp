/*
 * Tests how a spawner releases its enemies once its turn is shown: when they come, which path and
 * settings they get, and how the last one signals the sequencer. The fixture builds a hidden turn
 * with a flock holder and one spawner; a test fills the wave, activates the turn, steps frames and
 * looks at the holder's children. The wave has to be filled before the turn is activated, since
 * activation starts the spawning.
 */
#include "battle/SpawnChicken.h"

#include <gtest/gtest.h>

#include <vector>

#include "battle/LevelManager.h"
#include "enemies/ChickenControl.h"
#include "enemies/MoveEnemy.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "support/EngineTest.h"

using namespace qv;

namespace {

// A turn built in code: the sequencer on "LevelManager", the turn with its flock controller and
// flock holder, and one spawner below it, hidden until a test shows the turn.
class SpawnChickenTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    levels = GameObject::Create("LevelManager")->AddComponent<LevelManager>();
    turn = GameObject::Create("Turn");
    turn->SetActive(false);
    holder = GameObject::Create("ChickenHouse", turn->transform());
    // The holder is off the origin on purpose, so an enemy placed in local instead of world
    // coordinates would show up half a unit to the side.
    holder->transform()->SetPosition({0.5f, 0, 0});
    flock = turn->AddComponent<ChickenControl>();
    flock->ChickenHouse = holder;
    flock->chicken.resize(35);
    spawner = GameObject::Create("Spawner", turn->transform())->AddComponent<SpawnChicken>();
    spawner->ChickenHouse = holder;
    spawner->timeSpawn = 0.3f;
    spawner->speedChicken = 2.5f;
    spawner->HeathChicken = 7;
    // Path k runs straight down at x = k, so an enemy's x tells which path it took.
    for (int k = 1; k <= 7; ++k) *spawner->PathNumber(k) = {Point(k, 6), Point(k, 3)};
  }

  static Ref<GameObject> Point(float x, float y) {
    GameObject* p = GameObject::Create("Point");
    p->transform()->SetPosition({x, y, 0});
    return p;
  }

  // An enemy template with its own health and, if given, a path of its own.
  static GameObject* Chicken(int heath, std::vector<Ref<GameObject>> ownPath = {}) {
    GameObject* t = TemplateStore::Get().CreateRoot("chicken");
    t->SetTag("enemy");
    // The template sits far from every path, so an enemy left at its place would be noticed.
    t->transform()->SetPosition({-9, -9, 0});
    auto* enemy = t->AddComponent<MoveEnemy>();
    enemy->Heath = heath;
    enemy->waypoints = std::move(ownPath);
    return t;
  }

  // Enemy and path number are matched by index. Enemies are added to those already there, while
  // the path numbers are replaced.
  void Wave(std::vector<GameObject*> enemies, std::vector<int> paths) {
    for (GameObject* e : enemies) spawner->waves.enemyPrefab.emplace_back(e);
    spawner->waves.numberWave = std::move(paths);
  }

  std::vector<MoveEnemy*> Spawned() const {
    std::vector<MoveEnemy*> out;
    for (Transform* c = holder->transform()->firstChild(); c; c = c->nextSibling())
      out.push_back(c->gameObject()->GetComponent<MoveEnemy>());
    return out;
  }

  LevelManager* levels = nullptr;
  GameObject* turn = nullptr;
  GameObject* holder = nullptr;
  ChickenControl* flock = nullptr;
  SpawnChicken* spawner = nullptr;
};

TEST_F(SpawnChickenTest, FiveEnemiesComeAtTheirTimesAfterActivation) {
  GameObject* t = Chicken(3);
  Wave({t, t, t, t, t}, {1, 2, 3, 4, 5});
  turn->SetActive(true);
  const double shown = Time::timeAsDouble();
  std::vector<double> times;
  // The limit of three seconds ends the loop if the enemies do not come.
  while (times.size() < 5 && Time::timeAsDouble() - shown < 3) {
    Frames(1);
    while (times.size() < Spawned().size()) times.push_back(Time::timeAsDouble() - shown);
  }
  ASSERT_EQ(times.size(), 5u);
  // The first enemy waits 0.5 s, the spawner's default, and each further one 0.3 s: the fifth is
  // due at 0.5 + 4 * 0.3 = 1.7 s.
  const double expected[] = {0.5, 0.8, 1.1, 1.4, 1.7};
  for (size_t k = 0; k < 5; ++k) {
    SCOPED_TRACE(k);
    // Each step is one wait after a frame, so a spawn may come up to a frame later than the last.
    EXPECT_GE(times[k], expected[k] - 1e-6);
    // The allowance grows by a frame with each enemy, as the delays add up: the fifth may be five
    // frames late, about 0.08 s.
    EXPECT_LE(times[k], expected[k] + (k + 1) / 60.0 + 1e-6);
  }
  // Two more seconds show that the wave ends and does not start over.
  Frames(120);
  EXPECT_EQ(Spawned().size(), 5u);
}

TEST_F(SpawnChickenTest, EachEnemyGetsTheSpawnersSpeedFlagsAndHealthWhereItsTemplateHasNone) {
  spawner->loop = true;
  spawner->huntAlone = true;
  // A health of 0 counts as none and takes the spawner's 7; the template's own 4 is kept.
  Wave({Chicken(0), Chicken(4)}, {1, 2});
  turn->SetActive(true);
  Frames(60);
  std::vector<MoveEnemy*> enemies = Spawned();
  ASSERT_EQ(enemies.size(), 2u);
  EXPECT_EQ(enemies[0]->Heath, 7);
  EXPECT_EQ(enemies[1]->Heath, 4);
  for (MoveEnemy* e : enemies) {
    EXPECT_FLOAT_EQ(e->speed, 2.5f);
    EXPECT_TRUE(e->loop);
    EXPECT_TRUE(e->huntAlone);
  }
}

TEST_F(SpawnChickenTest, PathNumbersOneToSevenChooseAPathAndOthersLeaveTheTemplatesOwn) {
  const Ref<GameObject> own[] = {Point(-2, 6), Point(-2, 2)};
  GameObject* t = Chicken(3, {own[0], own[1]});
  // Numbers 1 and 7 are the ends of the valid range; 0 and 8 lie just outside it.
  Wave({t, t, t, t}, {1, 7, 0, 8});
  turn->SetActive(true);
  while (Spawned().empty() && Time::timeAsDouble() < 1) Frames(1);
  // On the frame of its spawn it is already on its path, never shown at the template's place.
  std::vector<MoveEnemy*> enemies = Spawned();
  ASSERT_EQ(enemies.size(), 1u);
  EXPECT_EQ(enemies[0]->transform()->position(), Vector3(1, 6, 0));
  Frames(60);
  enemies = Spawned();
  ASSERT_EQ(enemies.size(), 4u);
  EXPECT_EQ(enemies[0]->waypoints, *spawner->PathNumber(1));
  EXPECT_EQ(enemies[1]->waypoints, *spawner->PathNumber(7));
  for (int k : {2, 3}) {
    SCOPED_TRACE(k);
    ASSERT_EQ(enemies[k]->waypoints.size(), 2u);
    EXPECT_EQ(enemies[k]->waypoints[0].get(), own[0].get());
  }
}

TEST_F(SpawnChickenTest, OnlyTheMarkedSpawnerSignalsTheTurnWithItsLastEnemy) {
  struct Case {
    bool marked;
    int enemies;
    bool signals;
  };
  // A marked spawner without enemies has no last enemy, so its signal never comes.
  const Case cases[] = {{true, 3, true}, {false, 3, false}, {true, 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "marked " << c.marked << ", enemies " << c.enemies);
    SetUp();
    spawner->lastSpawnChicken = c.marked;
    GameObject* t = Chicken(3);
    // The list of paths may be longer than the list of enemies; the surplus numbers are not used.
    Wave(std::vector<GameObject*>(c.enemies, t), {1, 2, 3});
    turn->SetActive(true);
    // The third enemy is due at 1.1 s, so nothing may be signalled after 30 frames, or 0.5 s; the
    // 60 frames that follow reach 1.5 s.
    Frames(30);  // before the last enemy
    EXPECT_FALSE(levels->spawnedAll);
    Frames(60);
    EXPECT_EQ(levels->spawnedAll, c.signals);
    // The flock registers the members under the holder, and only the last one starts the sway.
    EXPECT_EQ(flock->chicken[0].get() != nullptr, c.signals);
    std::vector<MoveEnemy*> enemies = Spawned();
    ASSERT_EQ(enemies.size(), static_cast<size_t>(c.enemies));
    // The flag goes to the final enemy alone, and only when its spawner is marked.
    for (int k = 0; k < c.enemies; ++k) EXPECT_EQ(enemies[k]->lastSpawnChicken, c.signals && k == c.enemies - 1);
  }
}

TEST_F(SpawnChickenTest, ShowingTheSpawnerAgainStartsOverFromTheFirstEnemy) {
  GameObject* t = Chicken(3);
  Wave({t, t}, {1, 2});
  turn->SetActive(true);
  Frames(60);
  ASSERT_EQ(Spawned().size(), 2u);
  turn->SetActive(false);
  turn->SetActive(true);
  // The index is back at 0 as soon as the turn is shown. The two earlier enemies stay under the
  // holder, so the second run brings the number to 4.
  EXPECT_EQ(spawner->i, 0);
  Frames(60);
  EXPECT_EQ(Spawned().size(), 4u);
}

}  // namespace
