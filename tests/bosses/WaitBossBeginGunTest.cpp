/*
 * Checks that WaitBossBeginGun activates its shotBoss object four seconds after the boss enters,
 * counted in game time.
 */
#include "bosses/WaitBossBeginGun.h"

#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "support/EngineTest.h"

using namespace qv;

namespace {

class WaitBossBeginGunTest : public EngineTest {};

// Four seconds are 240 frames; counted from 1/60 s they end on frame 241. Checking every frame
// catches guns that come early as well as late.
TEST_F(WaitBossBeginGunTest, TheGunsComeOnFourSecondsAfterTheBossEnters) {
  GameObject* guns = GameObject::Create("GunControl");
  guns->SetActive(false);
  GameObject::Create("Boss")->AddComponent<WaitBossBeginGun>()->shotBoss = guns;
  // The wait starts before the boss's first frame, at 1/60 s.
  for (int frame = 1; frame <= 241; ++frame) {
    Engine::Step(1.0f / 60);
    ASSERT_EQ(guns->activeSelf(), frame == 241) << "frame " << frame;
  }
}

TEST_F(WaitBossBeginGunTest, TheDelayRunsInGameTime) {
  GameObject* guns = GameObject::Create("GunControl");
  guns->SetActive(false);
  GameObject::Create("Boss")->AddComponent<WaitBossBeginGun>()->shotBoss = guns;
  Time::SetTimeScale(0.5f);
  // At half speed 480 frames pass only 4 s of game time, and the wait began one frame in, so frame
  // 481 ends it.
  for (int i = 0; i < 480; ++i) Engine::Step(1.0f / 60);
  EXPECT_FALSE(guns->activeSelf());
  Engine::Step(1.0f / 60);
  EXPECT_TRUE(guns->activeSelf());
}

}  // namespace
