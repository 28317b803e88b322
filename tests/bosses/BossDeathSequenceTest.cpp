/*
 * Plays visual effects from the real content templates and checks where they appear, how large
 * they are and that they go away. One test follows a boss's death frame by frame through its chain
 * of blasts; the other fires the kill burst of each enemy template at two scales. Both find the
 * spawned effects by name among the scene's root objects, so an effect parented to something else
 * would not be seen.
 */
#include "bosses/BossDeathSequence.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "enemies/KillBurst.h"
#include "platform/content/Content.h"
#include "platform/core/Engine.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/render/SpriteRenderer.h"
#include "pool/ObjectPoolExtensions.h"
#include "shared/ScreenFeedback.h"
#include "support/EngineTest.h"

using namespace qv;

namespace {

std::vector<GameObject*> Named(const char* name) {
  std::vector<GameObject*> found;
  for (GameObject* root : Scene::Current().RootObjects())
    if (root->name() == name) found.push_back(root);
  return found;
}

// The content loader goes in after the base set-up, and before a test asks TemplateStore for a
// template by name.
class EffectTemplatesTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    InstallContentLoader();
  }
};

TEST_F(EffectTemplatesTest, ABossDeathChainsItsBlastsAroundItAndFlashesTheScreen) {
  GameObject* cameraObject = GameObject::Create("Main Camera");
  // The camera stays hidden while it is put together, so whatever runs on activation finds
  // whiteFlash already set.
  cameraObject->SetActive(false);
  cameraObject->AddComponent<Camera>();
  auto* feedback = cameraObject->AddComponent<ScreenFeedback>();
  feedback->whiteFlash = GameObject::Create("WhiteFlash", cameraObject->transform())->AddComponent<SpriteRenderer>();
  cameraObject->SetActive(true);
  // A copy of the game's generator, taken before the spawn so that a draw made by the sequence
  // would show up at the end.
  const RandomGenerator gameBefore = Random::Game();

  GameObject* death = ObjectPoolExtensions::Spawn(TemplateStore::Get().Load("ef_boss_die"), Vector3{0.5f, 2, 0});
  const auto* sequence = death->GetComponent<BossDeathSequence>();
  ASSERT_NE(sequence, nullptr);
  Frames(1);
  EXPECT_TRUE(feedback->whiteFlash->enabled());
  EXPECT_EQ(Named("ef_boss_blast").size(), 1u) << "the first blast goes off at once";
  std::set<uint64_t> blasts;  // by their pictures' creation order: a blast's memory may be reused
  // Looks before each step, so a blast that lives for a single frame is still counted. The set
  // keeps a blast seen in many frames as one entry.
  for (int i = 0; i < 60; ++i) {
    for (GameObject* blast : Named("ef_boss_blast")) {
      blasts.insert(blast->GetComponentInChildren<SpriteRenderer>()->creationOrder());
      const Vector3 p = blast->transform()->position();
      // The distance is taken from the spawn point (0.5, 2); the small margin is for float
      // rounding.
      EXPECT_LE(std::hypot(p.x - 0.5f, p.y - 2), sequence->spread + 1e-4f);
    }
    Frames(1);
  }
  EXPECT_EQ(static_cast<int>(blasts.size()), sequence->count) << "one after another, each its own";
  // NextUInt moves a generator on, so the comparison works on a second copy. Had the sequence
  // drawn from the game's source, the two would be out of step here.
  RandomGenerator expected = gameBefore;
  EXPECT_EQ(Random::Game().NextUInt(), expected.NextUInt()) << "the places come from the visual random source";
  Frames(120);
  EXPECT_TRUE(Named("ef_boss_blast").empty()) << "each blast clears itself away";
}

TEST_F(EffectTemplatesTest, EveryEnemyBurstsInProportionToItsDrawnSize) {
  for (const char* name : {"chicken_red", "chicken_blue", "chicken_green", "chicken_gold", "stone"}) {
    SCOPED_TRACE(name);
    GameObject* enemy = Instantiate(TemplateStore::Get().Load(name));
    auto* burst = enemy->GetComponent<KillBurst>();
    ASSERT_NE(burst, nullptr);
    ASSERT_TRUE(burst->burst);
    // The sprite's size before scaling. The burst's scale is the longer side times the enemy's
    // scale: a sprite of 1.2 by 0.9 at scale 1.8 would need 2.16.
    const Vector2 drawn = enemy->GetComponent<SpriteRenderer>()->sprite->size();
    for (float scale : {1.0f, 1.8f}) {
      enemy->transform()->SetLocalScale({scale, scale, 1});
      burst->Burst();
      // No frame runs between the two scales, so the first burst is still in the scene on the
      // second pass and the newest, at the back, is the one to check.
      std::vector<GameObject*> made = Named(burst->burst->name().c_str());
      ASSERT_FALSE(made.empty());
      EXPECT_NEAR(made.back()->transform()->localScale().x, std::max(drawn.x, drawn.y) * scale, 1e-4f);
      EXPECT_EQ(made.back()->transform()->position(), enemy->transform()->position());
    }
    Frames(90);
    EXPECT_TRUE(Named(burst->burst->name().c_str()).empty()) << "the bursts clear themselves away";
    Destroy(enemy);
    Frames(1);
  }
}

}  // namespace
