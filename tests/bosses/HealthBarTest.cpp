/*
 * Checks that HealthBar takes its maximum from the boss's Heath and scales its width by the health
 * left. Tests lower currentHealth through the shared instance, as bullets do, and read the width
 * after a frame.
 */
#include "bosses/HealthBar.h"

#include <gtest/gtest.h>

#include "enemies/MoveEnemy.h"
#include "platform/core/Engine.h"
#include "support/EngineTest.h"

using namespace qv;

namespace {

class HealthBarTest : public EngineTest {
 protected:
  static void MakeBoss(int heath) {
    GameObject* boss = GameObject::Create("Boss");
    boss->SetTag("boss");
    boss->AddComponent<MoveEnemy>()->Heath = heath;
  }
  static HealthBar* MakeBar() {
    GameObject* go = GameObject::Create("HealthBar");
    go->SetTag("heathboss");
    go->transform()->SetLocalScale({4, 0.3f, 1});
    return go->AddComponent<HealthBar>();
  }
};

TEST_F(HealthBarTest, TheBarShrinksWithTheBossHealthAndNeverBelowEmpty) {
  struct Case {
    int hits;  // of damage 3 on a boss of 100
    float width;
  };
  // Width is 4 times the share left: 10 hits leave 70 of 100, so 2.8; 33 leave 1, so 0.04; 34
  // would leave -2, held at 0.
  for (Case c : {Case{0, 4}, Case{10, 2.8f}, Case{33, 0.04f}, Case{34, 0}, Case{40, 0}}) {
    SCOPED_TRACE(std::to_string(c.hits) + " hits");
    // Each case needs an empty scene, or the earlier boss and bar would still be there.
    TearDown();
    SetUp();
    // The boss comes first, because the bar has its maxHealth before any frame runs.
    MakeBoss(100);
    HealthBar* bar = MakeBar();
    EXPECT_EQ(HealthBar::instance.get(), bar);
    EXPECT_EQ(bar->maxHealth, 100);
    for (int i = 0; i < c.hits; ++i) {
      HealthBar::instance->currentHealth -= 3;  // as a player bullet does at each hit
      Engine::Step(1.0f / 60);
    }
    // The case without hits has not run a frame yet.
    Engine::Step(1.0f / 60);
    const Vector3 scale = bar->transform()->localScale();
    EXPECT_NEAR(scale.x, c.width, 1e-5f);
    EXPECT_FLOAT_EQ(scale.y, 0.3f);
    EXPECT_FLOAT_EQ(scale.z, 1);
  }
}

TEST_F(HealthBarTest, TheLatestBarIsTheOneBulletsLower) {
  MakeBoss(50);
  MakeBar();
  HealthBar* second = MakeBar();
  EXPECT_EQ(HealthBar::instance.get(), second);
  EXPECT_EQ(second->currentHealth, 50);
}

// With a maximum of 0 there is no share to scale by, so the width must stay as it was.
TEST_F(HealthBarTest, ABarWithoutABossKeepsItsFullWidth) {
  HealthBar* bar = MakeBar();
  Engine::Step(1.0f / 60);
  EXPECT_EQ(bar->maxHealth, 0);
  EXPECT_FLOAT_EQ(bar->transform()->localScale().x, 4);
}

}  // namespace
