/*
 * Checks that DesTroyParticle waits for its burst to die out, then creates its follow-ups at their
 * places and destroys its own object. MakeEffect builds the effect, the tests step the engine at
 * 1/60 s, and the results are looked up by name. The follow-up templates are not found by that
 * lookup, so a hit means a copy was spawned.
 */
#include "bosses/DesTroyParticle.h"

#include <gtest/gtest.h>

#include "platform/anim/ParticleSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "support/EngineTest.h"

using namespace qv;

namespace {

class DesTroyParticleTest : public EngineTest {
 protected:
  // A short one-shot burst that plays only when told to.
  static DesTroyParticle* MakeEffect(std::vector<Ref<GameObject>> followUps, std::vector<Vector3> places) {
    GameObject* go = GameObject::Create("Burst");
    // Kept inactive until the last line, so that the effect first wakes with its burst and both
    // lists filled in.
    go->SetActive(false);
    auto* particles = go->AddComponent<ParticleSystem>();
    particles->playOnAwake = false;
    particles->looping = false;
    particles->duration = 0.2f;
    // Longer than the 0.2 s duration, so the end of the effect hangs on the particles' life and
    // not on the emitter's.
    particles->startLifetime = 0.3f;
    particles->emission.rateOverTime = 0;
    particles->emission.bursts = {{0, 5}};
    auto* effect = go->AddComponent<DesTroyParticle>();
    effect->particle = std::move(followUps);
    effect->place = std::move(places);
    go->SetActive(true);
    return effect;
  }
  static Ref<GameObject> FollowUp(const char* name) { return TemplateStore::Get().CreateRoot(name); }
};

TEST_F(DesTroyParticleTest, WhenTheParticlesHaveDiedTheFollowUpsAppearAtTheirPlacesAndTheEffectGoes) {
  DesTroyParticle* effect = MakeEffect({FollowUp("SparkA"), FollowUp("SparkB")}, {{1, 2, 0}, {-1, 0.5f, 0}});
  Ref<GameObject> object = effect->gameObject();
  // playOnAwake is off and no frame has run, so the effect itself started the burst on activation.
  EXPECT_TRUE(effect->p->isPlaying());
  int frames = 0;
  // The cap of 120 frames, 2 s, makes an effect that never ends fail instead of hanging the test.
  while (object && frames < 120) {
    EXPECT_EQ(GameObject::Find("SparkA"), nullptr);
    Engine::Step(1.0f / 60);
    ++frames;
  }
  EXPECT_FALSE(object);
  EXPECT_GE(frames, 18);  // the burst's particles live 0.3 s
  GameObject* a = GameObject::Find("SparkA");
  GameObject* b = GameObject::Find("SparkB");
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(a->transform()->position(), Vector3(1, 2, 0));
  EXPECT_EQ(b->transform()->position(), Vector3(-1, 0.5f, 0));
}

TEST_F(DesTroyParticleTest, AFollowUpWithoutAPlaceIsLeftOut) {
  Ref<GameObject> object = MakeEffect({FollowUp("SparkA"), FollowUp("SparkB")}, {{1, 2, 0}})->gameObject();
  for (int i = 0; i < 120; ++i) Engine::Step(1.0f / 60);
  EXPECT_FALSE(object);
  EXPECT_NE(GameObject::Find("SparkA"), nullptr);
  EXPECT_EQ(GameObject::Find("SparkB"), nullptr);
}

}  // namespace
