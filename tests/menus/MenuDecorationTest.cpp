/*
 * Runs the menu's small moving parts for a counted number of frames and compares positions,
 * angles, scales and colours with values worked out by hand. The fixture's frames are a sixtieth
 * of a second, so 60 of them make one second of scaled time. The components are built on bare
 * objects, except for the pre-play panel, which is loaded from the game's content.
 */
#include <gtest/gtest.h>

#include "menus/BeforePlayAnimation1.h"
#include "menus/ChangeText.h"
#include "menus/EditorGrid.h"
#include "menus/HomeAnimation.h"
#include "menus/MapMove.h"
#include "menus/Rotate.h"
#include "platform/content/Content.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/core/Time.h"
#include "platform/services/Config.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "support/EngineTest.h"
#include "support/TempStore.h"

using namespace qv;

namespace {

class MenuDecoration : public EngineTest {
 protected:
  // The footer test overrides a config value, which would otherwise stay in force for the tests
  // after it.
  void TearDown() override {
    EngineTest::TearDown();
    Config::Reset();
  }
};

TEST_F(MenuDecoration, MapMoveDriftsToItsEndAndJumpsBack) {
  struct Case {
    const char* name;
    Vector3 start, end;
    float speed;
    int frames;
    Vector3 expected;
  };
  const Case cases[] = {
      {"on its way", {0, 0, 0}, {0, -10, 0}, 3, 30, {0, -1.5f, 0}},
      {"speed 0 never moves", {0, 0, 0}, {0, -10, 0}, 0, 120, {0, 0, 0}},
      {"equal ends stay put", {1, 2, 0}, {1, 2, 0}, 5, 120, {1, 2, 0}},
      // 1 unit at 6 units/s takes 10 frames; the 10th lands on the end and is put back at the start
      {"back at the start on arrival", {0, 0, 0}, {1, 0, 0}, 6, 10, {0, 0, 0}},
      {"never past the end", {0, 0, 0}, {1, 0, 0}, 6, 9, {0.9f, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from a fresh engine, so the objects of the case before do not move along.
    SetUp();
    auto* go = GameObject::Create("Background");
    go->transform()->SetPosition(c.start);
    auto* move = go->AddComponent<MapMove>();
    move->startPotion = c.start;
    move->endPosition = c.end;
    move->speed = c.speed;
    // In the first case 30 frames are half a second, and at 3 units per second the object has gone
    // 1.5 of its 10 units down.
    Frames(c.frames);
    const Vector3 p = go->transform()->position();
    EXPECT_NEAR(p.x, c.expected.x, 1e-4f);
    EXPECT_NEAR(p.y, c.expected.y, 1e-4f);
    EXPECT_NEAR(p.z, c.expected.z, 1e-4f);
  }
}

TEST_F(MenuDecoration, EditorGridSnapsHalvesToTheEvenCell) {
  struct Case {
    float in, out;
  };
  // With a cell of 0.2, 0.31 is 1.55 cells and goes to 2, giving 0.4. A half goes to the even
  // neighbour: 0.5 is 2.5 cells and gives 0.4, 0.7 is 3.5 cells and gives 0.8.
  const Case cases[] = {{0.31f, 0.4f}, {0.5f, 0.4f}, {-0.5f, -0.4f}, {0.7f, 0.8f}, {0.29f, 0.2f}, {0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    SetUp();
    auto* go = GameObject::Create("Placed");
    // The y axis gets the mirrored value, so each case also checks the opposite sign; z must come
    // through untouched.
    go->transform()->SetPosition({c.in, -c.in, 3});
    auto* grid = go->AddComponent<EditorGrid>();
    EXPECT_EQ(grid->cell_size, 0.2f);
    Frames(1);
    EXPECT_NEAR(go->transform()->position().x, c.out, 1e-5f);
    EXPECT_NEAR(go->transform()->position().y, -c.out, 1e-5f);
    EXPECT_EQ(go->transform()->position().z, 3);
    EXPECT_NEAR(grid->x, c.out, 1e-5f);
  }
}

TEST_F(MenuDecoration, EditorGridWithoutAStepLeavesTheObjectWhereItIs) {
  auto* go = GameObject::Create("Placed");
  go->transform()->SetPosition({0.33f, 1.0f, 0});
  // A step of 0 cannot be divided by, so the position has to stay exactly as it was, not merely
  // close.
  go->AddComponent<EditorGrid>()->cell_size = 0;
  Frames(1);
  EXPECT_EQ(go->transform()->position(), (Vector3{0.33f, 1.0f, 0}));
}

TEST_F(MenuDecoration, RotateTurnsAHundredDegreesPerScaledSecond) {
  auto* go = GameObject::Create("Rays");
  go->AddComponent<Rotate>();
  Frames(60);
  EXPECT_NEAR(go->transform()->localRotation(), 100, 0.01f);
  // At time scale 0 another 60 frames must add nothing to the 100 degrees.
  Time::SetTimeScale(0);
  Frames(60);
  EXPECT_NEAR(go->transform()->localRotation(), 100, 0.01f);
}

TEST_F(MenuDecoration, HomeAnimationWithoutAnAnimatorDoesNothing) {
  auto* go = GameObject::Create("Popup");
  auto* animation = go->AddComponent<HomeAnimation>();
  Frames(1);
  EXPECT_FALSE(animation->HomeAnimator);
  animation->Show();
  animation->Hide();
  Frames(1);
}

TEST_F(MenuDecoration, ThePrePlayPanelPopsInEachTimeItOpensAndAgainOnShow) {
  TempStore store("preplay-popup");
  InstallContentLoader();
  GameObject* canvas = GameObject::Create("Canvas");
  canvas->AddComponent<Canvas>();
  GameObject* original = TemplateStore::Get().Load("panel_before_play");
  ASSERT_NE(original, nullptr);
  Ref<GameObject> panel = Instantiate(original, canvas->transform());
  Transform* window = panel->transform()->Find("Window");
  const Image* backdrop = panel->GetComponent<Image>();
  auto* animation = panel->GetComponent<BeforePlayAnimation1>();
  ASSERT_TRUE(window && backdrop && animation);

  // One frame after opening, the window must still be small and the backdrop faint; 0.4 seconds
  // later the scale is 1 and the alpha 0.78. Seeing the small state again proves that the
  // animation restarted instead of resting at its end.
  const auto expectPopping = [&](const char* when) {
    SCOPED_TRACE(when);
    Frames(1);
    EXPECT_LT(window->localScale().x, 0.6f);
    EXPECT_LT(backdrop->color().a, 0.3f);
    Seconds(0.4f);
    EXPECT_FLOAT_EQ(window->localScale().x, 1);
    EXPECT_FLOAT_EQ(window->localScale().y, 1);
    EXPECT_NEAR(backdrop->color().a, 0.78f, 1e-4f);
  };
  expectPopping("first opening");
  EXPECT_TRUE(animation->BeforeStartAnimator) << "the panel's own animator, taken before the first frame";
  panel->SetActive(false);
  panel->SetActive(true);
  expectPopping("opened again");
  animation->Show();
  expectPopping("shown");
}

TEST_F(MenuDecoration, FooterJoinsTheNoticeTheYearTheMakerAndTheTitle) {
  Config::Override("footer.maker", "Brindle Works");
  // The year is passed in, so the text does not depend on the day the test runs.
  EXPECT_EQ(ChangeText::Footer(2031),
            "Copyright \u00a9 2031 Brindle Works. All rights reserved.\nQuorvex is a game by Brindle Works.");
}

}  // namespace
