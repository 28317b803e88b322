/*
 * Tests the scrolling battle background with scenes loaded through the content loader. One test
 * measures how far each layer moves in a frame and where it stands after a minute; the other
 * checks which look a level number selects, first on a bare component and then on loaded scenes.
 * The fixture installs a scripted HTTP service before any scene loads and removes it afterwards.
 */
#include "battle/SpaceBackground.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "battle/ScrollLayer.h"
#include "platform/content/Content.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneManager.h"
#include "platform/services/http/HttpScript.h"
#include "support/TempStore.h"

using namespace qv;

namespace {

class SpaceBackgroundTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::Reset();
    InstallContentLoader();
    HttpService::Install(std::make_unique<HttpScript>());
  }
  void TearDown() override {
    Engine::Reset();
    HttpService::Install(nullptr);
  }
  static std::string NebulaOf(const std::string& scene) {
    // The look is read from the first tile of the Nebula layer right after loading, with no frame
    // run.
    EXPECT_TRUE(SceneManager::LoadNow(scene));
    GameObject* tile = GameObject::Find("SpaceBackground")->transform()->Find("Nebula/Tile0")->gameObject();
    return tile->GetComponent<SpriteRenderer>()->sprite->name();
  }

  TempStore store_{"space-background"};
};

TEST_F(SpaceBackgroundTest, TheLayersOfABattleMoveBetweenTwoFramesEachAtItsOwnSpeedAndWrap) {
  ASSERT_TRUE(SceneManager::LoadNow("Level1"));
  // One step runs before measuring, so that the positions compared are both from a running scene.
  Engine::Step(1.0f / 60);
  std::map<std::string, float> before;
  GameObject* background = GameObject::Find("SpaceBackground");
  ASSERT_NE(background, nullptr);
  for (Transform* layer = background->transform()->firstChild(); layer; layer = layer->nextSibling())
    before[layer->gameObject()->name()] = layer->position().y;
  ASSERT_EQ(before.size(), 3u);

  Engine::Step(1.0f / 60);
  for (Transform* layer = background->transform()->firstChild(); layer; layer = layer->nextSibling()) {
    const float speed = layer->gameObject()->GetComponent<ScrollLayer>()->speed;
    // Layers move downwards, so the earlier y is the larger one, and the difference is one
    // sixtieth of the layer's speed.
    EXPECT_NEAR(before[layer->gameObject()->name()] - layer->position().y, speed / 60, 1e-4f) << layer->gameObject()->name();
  }
  EXPECT_LT(background->transform()->Find("Nebula")->gameObject()->GetComponent<ScrollLayer>()->speed,
            background->transform()->Find("Dust")->gameObject()->GetComponent<ScrollLayer>()->speed)
      << "the far layer is the slow one";

  // A minute on, every layer still covers the screen: it has stepped back up by whole tiles.
  for (int i = 0; i < 3600; ++i) Engine::Step(1.0f / 60);
  for (Transform* layer = background->transform()->firstChild(); layer; layer = layer->nextSibling()) {
    // The offset has to stay above -10 and at or below 0; without the wrap it would go on falling.
    EXPECT_LE(layer->localPosition().y, 0) << layer->gameObject()->name();
    EXPECT_GT(layer->localPosition().y, -10) << layer->gameObject()->name();
  }
}

TEST_F(SpaceBackgroundTest, TheLookChangesEveryFiveLevelsAndEndlessHasItsOwn) {
  SpaceBackground background;
  for (int i = 1; i <= 6; ++i) background.looks.push_back(Sprite::Find("bg_nebula_" + std::to_string(i)));
  struct Case {
    int level;
    int look;
  };
  for (Case c : {Case{1, 0}, Case{5, 0}, Case{6, 1}, Case{11, 2}, Case{16, 3}, Case{20, 3}, Case{21, 4}, Case{23, 4},
                 Case{-1, 5}}) {
    // The look is (level - 1) / 5 in whole numbers: level 5 gives 0, level 6 gives 1 and level 23
    // gives 4. Level -1 means endless and takes index 5.
    EXPECT_EQ(background.LookFor(c.level), c.look) << "level " << c.level;
  }
  // With fewer looks than the number asks for, the index is held to what exists; with none at all
  // it is -1.
  background.looks.resize(1);
  EXPECT_EQ(background.LookFor(23), 0);
  EXPECT_EQ(background.LookFor(-1), 0);
  background.looks.clear();
  EXPECT_EQ(background.LookFor(3), -1);

  EXPECT_EQ(NebulaOf("Level1"), "bg_nebula_1");
  // Level 12 gives 11 / 5 = 2, the third look.
  EXPECT_EQ(NebulaOf("Level12"), "bg_nebula_3");
  EXPECT_EQ(NebulaOf("Endless"), "bg_nebula_6");
}

}  // namespace
