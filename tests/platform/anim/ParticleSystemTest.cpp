/*
 * Steps the engine in frames of 1/60 s and checks ParticleSystem mostly by counting live
 * particles: emission, lifetimes, stopping, hiding, pausing and simulation space. All tests but
 * the last build their effect with Puff, adjust its fields and only then take the first step.
 * Frame counts stand for time, 30 steps being 0.5 s, and checks close to a boundary leave a frame
 * or a small tolerance for rounding. The last test sets the fields from JSON through the
 * component's type description.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/anim/ParticleSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "support/EngineTest.h"

using namespace qv;

namespace {

constexpr float kFrame = 1 / 60.f;

void Steps(int frames) {
  for (int i = 0; i < frames; ++i) Engine::Step(kFrame);
}

class ParticleSystemTest : public EngineTest {
 protected:
  // A one-shot puff: one burst at the start, no steady emission. Made inactive so the test sets it
  // up before it plays on activation.
  ParticleSystem* Puff(int count, float lifetime) {
    auto* go = GameObject::Create("Puff");
    go->SetActive(false);
    auto* p = go->AddComponent<ParticleSystem>();
    p->duration = 0.5f;
    p->looping = false;
    p->startLifetime = lifetime;
    p->emission.rateOverTime = 0;
    // One burst at time 0. Tests of steady emission pass a count of 0, so the burst adds nothing
    // to their numbers.
    p->emission.bursts = {{0, count}};
    // Playing starts here, but the first particles come with the next step, so a caller can still
    // change fields on the returned system.
    go->SetActive(true);
    return p;
  }
};

TEST_F(ParticleSystemTest, OneShotBurstPlaysOnActivationAndStopsWhenItsParticlesDie) {
  ParticleSystem* p = Puff(25, 1.0f);
  EXPECT_TRUE(p->isPlaying());
  EXPECT_FALSE(p->isStopped());  // nothing emitted yet, but the effect is under way
  Steps(1);
  EXPECT_EQ(p->particleCount(), 25);

  Steps(30);  // the 0.5 s cycle is over: no more emission, the particles live on
  EXPECT_FALSE(p->isPlaying());
  EXPECT_TRUE(p->IsAlive());
  // 59 frames in all, about 0.98 s: just short of the 1 s lifetime.
  Steps(28);
  EXPECT_EQ(p->particleCount(), 25);

  Steps(3);  // a little over 1 s after the burst every particle has died
  EXPECT_EQ(p->particleCount(), 0);
  EXPECT_TRUE(p->isStopped());
  EXPECT_FALSE(p->IsAlive());
}

TEST_F(ParticleSystemTest, StopEndsEmissionButLetsParticlesFinish) {
  ParticleSystem* p = Puff(0, 0.5f);
  p->looping = true;
  p->emission.rateOverTime = 60;
  Steps(30);
  const int alive = p->particleCount();
  // 60 per second over 30 frames gives 30. The margin of 1 is for rounding, and because the oldest
  // particles are reaching their 0.5 s lifetime.
  EXPECT_NEAR(alive, 30, 1);

  p->Stop();
  EXPECT_FALSE(p->isPlaying());
  EXPECT_FALSE(p->isStopped());
  int last = alive;
  // 31 frames is one more than the 0.5 s lifetime, so even a particle born just before Stop is
  // gone by the end.
  for (int i = 0; i < 31; ++i) {
    Steps(1);
    EXPECT_LE(p->particleCount(), last);  // nothing new is born
    last = p->particleCount();
  }
  EXPECT_TRUE(p->isStopped());

  p->Play();
  Steps(10);
  EXPECT_GT(p->particleCount(), 0);
}

TEST_F(ParticleSystemTest, ClearEmptiesAtOnceAndPlayingGoesOn) {
  // With a 5 s lifetime none die during the test, so the final count is simply the 10 frames of
  // emission since Clear.
  ParticleSystem* p = Puff(0, 5);
  p->looping = true;
  p->emission.rateOverTime = 60;
  Steps(20);
  ASSERT_GT(p->particleCount(), 0);
  p->Clear();
  EXPECT_EQ(p->particleCount(), 0);
  EXPECT_TRUE(p->isPlaying());
  Steps(10);
  EXPECT_NEAR(p->particleCount(), 10, 1);
}

TEST_F(ParticleSystemTest, LoopingRepeatsItsBurstsEachCycle) {
  ParticleSystem* p = Puff(10, 0.5f);
  p->looping = true;
  p->duration = 1;
  for (int cycle = 0; cycle < 4; ++cycle) {
    Steps(6);  // 0.1 s into the cycle: this cycle's burst is alive, the last one's has died
    EXPECT_EQ(p->particleCount(), 10) << "cycle " << cycle;
    // Fills up the 60 frames of the 1 s cycle, so every pass looks at the same point of its cycle.
    Steps(54);
  }
  EXPECT_TRUE(p->isPlaying());
}

TEST_F(ParticleSystemTest, MaxParticlesCapsEveryEmission) {
  ParticleSystem* p = Puff(500, 2);
  p->maxParticles = 50;
  p->emission.rateOverTime = 100;
  Steps(20);
  // The burst alone asks for 500 and the steady rate for about 33 more. The 2 s lifetime rules out
  // deaths in these 20 frames, so the count sits exactly at the cap.
  EXPECT_EQ(p->particleCount(), 50);
}

TEST_F(ParticleSystemTest, ParticlesNeverDrawFromTheGamesRandom) {
  // The reference: what this seed yields with no particles about. The same seed is set again
  // below, and a single draw by the particle system would shift the eight numbers.
  Random::InitState(1234);
  std::vector<int> expected;
  for (int i = 0; i < 8; ++i) expected.push_back(Random::Range(0, 1000));

  Random::InitState(1234);
  ParticleSystem* p = Puff(40, 1);
  // The circle and the speed range give the system something to randomise; with fixed values the
  // test would show little.
  p->shape.type = ParticleShapeType::Circle;
  p->startSpeed = ParticleRange(1, 3);
  Steps(30);
  std::vector<int> drawn;
  for (int i = 0; i < 8; ++i) drawn.push_back(Random::Range(0, 1000));
  EXPECT_EQ(drawn, expected);
  // ...and yet each particle got its own draws.
  ASSERT_GE(p->particleCount(), 2);
  EXPECT_NE(p->particles()[0].position, p->particles()[1].position);
}

TEST_F(ParticleSystemTest, WorldParticlesStayBehindAMovingEmitterAndGravityPullsThemDown) {
  ParticleSystem* world = Puff(1, 5);
  world->simulationSpace = ParticleSimulationSpace::World;
  world->startSpeed = 0;
  // With no speed and no radius the particle starts exactly at the emitter, so gravity is the only
  // thing that moves it.
  world->shape.radius = 0;
  world->gravityModifier = 1;
  world->transform()->SetPosition({2, 3, 0});
  ParticleSystem* local = Puff(1, 5);
  local->startSpeed = 0;
  local->shape.radius = 0;
  // Both bursts must be out before the emitters move, or the world particle would start at the new
  // place.
  Steps(1);
  world->transform()->SetPosition({-4, 0, 0});
  local->transform()->SetPosition({-4, 0, 0});
  Steps(59);

  const Particle& w = world->particles().at(0);
  EXPECT_NEAR(w.position.x, 2, 1e-4f);
  EXPECT_LT(w.position.y, 3 - 4.0f);  // about half of g·t² after the ~1 s it has lived
  // 60 steps have run, but gravity has acted for 59 of them: the step that emits the particle does
  // not accelerate it.
  EXPECT_NEAR(w.velocity.y, -ParticleSystem::kGravity * 59 / 60.f, 1e-3f);
  const Particle& l = local->particles().at(0);
  EXPECT_EQ(l.position, Vector3(0, 0, 0));  // relative to the emitter, wherever it went
}

TEST_F(ParticleSystemTest, PausedGameFreezesScaledEffectsOnly) {
  ParticleSystem* scaled = Puff(5, 0.5f);
  ParticleSystem* unscaled = Puff(5, 0.5f);
  unscaled->useUnscaledTime = true;
  // Lets both bursts appear while time still runs; after that the scaled system gets no time at
  // all, and the other outlives its 0.5 s.
  Steps(1);
  Time::SetTimeScale(0);
  Steps(60);
  EXPECT_EQ(scaled->particleCount(), 5);
  EXPECT_TRUE(unscaled->isStopped());
}

TEST_F(ParticleSystemTest, HidingClearsAndPlayOnAwakeReplaysOnEachActivation) {
  ParticleSystem* p = Puff(12, 5);
  Steps(5);
  ASSERT_EQ(p->particleCount(), 12);
  p->gameObject()->SetActive(false);
  // No step in between: hiding drops the particles at once, although they had almost 5 s left.
  EXPECT_TRUE(p->isStopped());
  p->gameObject()->SetActive(true);  // taken again from a pool
  Steps(1);
  // 12 and not 24, so the replay starts from an empty system.
  EXPECT_EQ(p->particleCount(), 12);

  p->playOnAwake = false;
  p->gameObject()->SetActive(false);
  p->gameObject()->SetActive(true);
  Steps(5);
  EXPECT_FALSE(p->isPlaying());
  EXPECT_EQ(p->particleCount(), 0);
}

// Finds no objects and collects error messages. That is enough here, as none of the values read
// below refers to an object.
struct NullContext : LoadContext {
  std::vector<std::string> errors;
  GameObject* FindObject(std::string_view) override { return nullptr; }
  GameObject* FindTemplate(std::string_view) override { return nullptr; }
  void Error(const std::string& message) override { errors.push_back(message); }
};

TEST_F(ParticleSystemTest, FieldsReadFromContent) {
  const ComponentType* type = ComponentType::Find("ParticleSystem");
  ASSERT_TRUE(type);
  auto* go = GameObject::Create("Effect");
  // Kept inactive so that the system does not start playing while its fields are being read.
  go->SetActive(false);
  auto* p = static_cast<ParticleSystem*>(go->AddComponent(*type));
  NullContext ctx;
  const auto good = nlohmann::json::parse(R"({
    "startSpeed": [1, 3], "startLifetime": 0.8, "shape": {"type": "circle", "radius": 0.5},
    "simulationSpace": "world", "emission": {"rateOverTime": 0, "bursts": [{"time": 0, "count": 40}]}
  })");
  // The result of FindField is used directly, so every key in this JSON has to be a registered
  // field.
  for (const auto& [name, value] : good.items()) EXPECT_TRUE(type->FindField(name)->Read(*p, value, ctx)) << name;
  EXPECT_TRUE(ctx.errors.empty());
  EXPECT_EQ(p->startSpeed.min, 1);
  EXPECT_EQ(p->startSpeed.max, 3);
  // A single number also fills a range, here checked at its upper end; startSpeed uses the [min,
  // max] form.
  EXPECT_FLOAT_EQ(p->startLifetime.max, 0.8f);
  EXPECT_EQ(p->shape.type, ParticleShapeType::Circle);
  EXPECT_EQ(p->simulationSpace, ParticleSimulationSpace::World);
  ASSERT_EQ(p->emission.bursts.size(), 1u);
  EXPECT_EQ(p->emission.bursts[0].count, 40);
  EXPECT_EQ(type->FindField("startSpeed")->Write(*p), nlohmann::json({1, 3}));

  // One fault in each: a range whose minimum exceeds its maximum, an unknown shape name, a number
  // where a name belongs, and an unknown key inside emission.
  const auto bad = nlohmann::json::parse(R"({
    "startSpeed": [3, 1], "shape": {"type": "square"}, "simulationSpace": 1, "emission": {"burst": 1}
  })");
  for (const auto& [name, value] : bad.items()) {
    // Cleared each time, so every bad value must produce a message of its own and cannot pass on
    // an earlier one.
    ctx.errors.clear();
    type->FindField(name)->Read(*p, value, ctx);
    EXPECT_FALSE(ctx.errors.empty()) << name << " " << value.dump();
  }
}

}  // namespace
