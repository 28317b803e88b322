#include "bosses/StopHitBullet.h"

#include <gtest/gtest.h>

#include "platform/anim/Animator.h"
#include "platform/core/Engine.h"
#include "platform/render/SpriteRenderer.h"
#include "support/EngineTest.h"

using namespace qv;

namespace {

class StopHitBulletTest : public EngineTest {};

// A hit during the flash would queue a second flash; the reset at the flash's end drops it.
TEST_F(StopHitBulletTest, TheFlashEndClearsAHitTakenDuringIt) {
  GameObject* chicken = GameObject::Create("Chicken");
  chicken->AddComponent<SpriteRenderer>();
  auto* animator = chicken->AddComponent<Animator>();
  animator->controller = AnimatorController::Find("EnemyHit");
  chicken->AddComponent<StopHitBullet>();
  Engine::Step(1.0f / 60);

  animator->SetTrigger("Hit");
  Engine::Step(1.0f / 60);
  ASSERT_EQ(animator->currentStateName(), "Flash");
  animator->SetTrigger("Hit");
  for (int i = 0; i < 9; ++i) Engine::Step(1.0f / 60);  // past 0.15 s: the event
  EXPECT_FALSE(animator->GetBool("Hit"));
  for (int i = 0; i < 10; ++i) {
    Engine::Step(1.0f / 60);
    EXPECT_EQ(animator->currentStateName(), "Normal");
  }
}

}  // namespace
