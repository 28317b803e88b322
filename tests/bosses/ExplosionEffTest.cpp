/*
 * Checks how ExplosionEff grows its circle collider after Play, switches it off at full size and
 * later destroys its object. The fixture wires a bare explosion by hand and calls Play itself,
 * while the last test spawns the real template and lets its clip do so. Growth is counted in
 * physics steps of 0.02 s, the object's removal in real time.
 */
#include "bosses/ExplosionEff.h"

#include <gtest/gtest.h>

#include "platform/anim/ParticleSystem.h"
#include "platform/content/Content.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/physics/CircleCollider2D.h"
#include "support/EngineTest.h"

using namespace qv;

namespace {

class ExplosionEffTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    GameObject* go = GameObject::Create("Explosion");
    collider = go->AddComponent<CircleCollider2D>();
    collider->radius = 0.1f;
    auto* particles = go->AddComponent<ParticleSystem>();
    // Off, so that isPlaying after Play shows that Play started the particles.
    particles->playOnAwake = false;
    particles->looping = false;
    explosion = go->AddComponent<ExplosionEff>();
    explosion->parobj = particles;
    explosion->explosionCollider = collider;
    explosion->RadiusMaximum = 3;
  }

  CircleCollider2D* collider = nullptr;
  ExplosionEff* explosion = nullptr;
};

// From 0.1 to 3.1 in 20 steps is 0.15 a step on average. The area ends above RadiusMaximum, and
// stays on through step 20; step 21 switches it off.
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
  // Half a second more must not grow an area that has been switched off.
  Engine::Step(0.5f);
  EXPECT_NEAR(collider->radius, 3.1f, 1e-4f);
}

TEST_F(ExplosionEffTest, ItGoesFiveRealSecondsAfterPlayEvenWhilePaused) {
  Ref<GameObject> object = explosion->gameObject();
  // At scale 0 game time stands still, so a delay counted in game time would never end.
  Time::SetTimeScale(0);
  explosion->Play();
  // 299 frames are about 4.98 s, just short of the five; the next one completes them.
  for (int i = 0; i < 299; ++i) Engine::Step(1.0f / 60);
  EXPECT_TRUE(object);
  Engine::Step(1.0f / 60);
  EXPECT_FALSE(object);
}

// The explosion template sets itself off when it appears, through its clip's "Play" event.
TEST(ExplosionTemplate, SetsItselfOffWhenSpawnedAndGrowsItsArea) {
  // A plain TEST has no fixture, so it resets the engine itself, here and at its end.
  Engine::Reset();
  InstallContentLoader();
  GameObject* copy = Instantiate(TemplateStore::Get().Load("ef_explosion"), Vector3{1, 2, 0});
  Ref<GameObject> object = copy;
  auto* explosion = copy->GetComponent<ExplosionEff>();
  auto* area = copy->GetComponent<CircleCollider2D>();
  const float start = area->radius;
  Engine::Step(0.02f);
  Engine::Step(0.02f);
  EXPECT_TRUE(explosion->playing);
  EXPECT_GT(area->radius, start);
  for (int i = 0; i < 60; ++i) Engine::Step(0.02f);
  EXPECT_FALSE(explosion->playing);
  EXPECT_FALSE(area->enabled());
  // The template sets its own start radius, so only the lower bound is checked.
  EXPECT_GE(area->radius, explosion->RadiusMaximum);
  // With the 62 steps before, this makes 262 steps or 5.24 s, past the five seconds. The component
  // pointers must not be read after this.
  for (int i = 0; i < 200; ++i) Engine::Step(0.02f);
  EXPECT_FALSE(object);
  Engine::Reset();
}

}  // namespace
