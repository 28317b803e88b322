#include "bosses/ExplosionEff.h"

#include <gtest/gtest.h>

#include "platform/anim/ParticleSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/physics/CircleCollider2D.h"

using namespace qv;

namespace {

class ExplosionEffTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::Reset();
    GameObject* go = GameObject::Create("Explosion");
    collider = go->AddComponent<CircleCollider2D>();
    collider->radius = 0.1f;
    auto* particles = go->AddComponent<ParticleSystem>();
    particles->playOnAwake = false;
    particles->looping = false;
    explosion = go->AddComponent<ExplosionEff>();
    explosion->parobj = particles;
    explosion->explosionCollider = collider;
    explosion->RadiusMaximum = 3;
  }
  void TearDown() override { Engine::Reset(); }

  CircleCollider2D* collider = nullptr;
  ExplosionEff* explosion = nullptr;
};

TEST_F(ExplosionEffTest, TheAreaGrowsForTwentyPhysicsStepsToThreePointOneThenSwitchesOff) {
  Engine::Step(0.02f);  // starts the explosion
  Engine::Step(0.02f);
  EXPECT_FALSE(collider->enabled());  // idle: the area is off
  explosion->Play();
  EXPECT_TRUE(collider->enabled());
  EXPECT_TRUE(explosion->parobj->isPlaying());
  for (int step = 0; step < 20; ++step) Engine::Step(0.02f);  // one physics step each
  EXPECT_NEAR(collider->radius, 3.1f, 1e-4f);
  EXPECT_TRUE(collider->enabled());
  EXPECT_TRUE(explosion->playing);
  Engine::Step(0.02f);
  EXPECT_FALSE(collider->enabled());
  EXPECT_FALSE(explosion->playing);
  Engine::Step(0.5f);
  EXPECT_NEAR(collider->radius, 3.1f, 1e-4f);
}

TEST_F(ExplosionEffTest, ItGoesFiveRealSecondsAfterPlayEvenWhilePaused) {
  Ref<GameObject> object = explosion->gameObject();
  Time::SetTimeScale(0);
  explosion->Play();
  for (int i = 0; i < 299; ++i) Engine::Step(1.0f / 60);
  EXPECT_TRUE(object);
  Engine::Step(1.0f / 60);
  EXPECT_FALSE(object);
}

}  // namespace
