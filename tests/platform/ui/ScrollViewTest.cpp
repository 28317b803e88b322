#include "platform/ui/ScrollView.h"

#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiFixture.h"

namespace qv::test {
namespace {

// A 600 × 1000 window onto a 600 × 3000 map, both centred on the screen: the map's centre sits at
// y = 1000 at the bottom end (normalised 0) and at y = −1000 at the top end (normalised 1).
class ScrollViewTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    canvas = MakeCanvas();
    RectTransform* view = MakeRect("Map", canvas, {0, 0}, {600, 1000});
    view->gameObject()->AddComponent<Image>();
    scroll = view->gameObject()->AddComponent<ScrollView>();
    scroll->content = MakeRect("Content", view, {0, 0}, {600, 3000});
  }
  float contentY() const { return scroll->content->anchoredPosition().y; }
  void Drag(std::initializer_list<float> fingerYs) {
    auto it = fingerYs.begin();
    ScriptedInput::PointerDown(OnScreen({0, *it}));
    Step();
    for (++it; it != fingerYs.end(); ++it) {
      ScriptedInput::PointerMove(OnScreen({0, *it}));
      Step();
    }
    ScriptedInput::PointerUp();
    Step();
  }

  Canvas* canvas = nullptr;
  ScrollView* scroll = nullptr;
};

TEST_F(ScrollViewTest, NormalizedPositionSetsAndReadsTheContentPlace) {
  struct Case {
    float set, read, contentY;
  };
  const Case cases[] = {
      {0, 0, 1000}, {1, 1, -1000}, {0.5f, 0.5f, 0}, {22 / 23.f, 22 / 23.f, 1000 - 2000 * 22 / 23.f},
      {1.5f, 1, -1000}, {-2, 0, 1000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.set);
    scroll->SetVerticalNormalizedPosition(c.set);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), c.read, 1e-5f);
    EXPECT_NEAR(contentY(), c.contentY, 1e-2f);
    EXPECT_FLOAT_EQ(scroll->content->anchoredPosition().x, 0);
  }

  scroll->content->sizeDelta = {600, 800};  // fits in the window: nothing to scroll
  scroll->SetVerticalNormalizedPosition(1);
  EXPECT_EQ(scroll->verticalNormalizedPosition(), 0);
}

TEST_F(ScrollViewTest, DragFollowsTheFingerAndStopsAtTheEnds) {
  scroll->inertia = false;
  ScriptedInput::PointerDown(OnScreen({0, 0}));
  Step();
  ScriptedInput::PointerMove(OnScreen({40, 300}));
  Step();
  EXPECT_FLOAT_EQ(contentY(), 300);
  EXPECT_FLOAT_EQ(scroll->content->anchoredPosition().x, 0) << "horizontal scrolling is off";
  ScriptedInput::PointerMove(OnScreen({0, 5000}));
  Step();
  EXPECT_FLOAT_EQ(contentY(), 1000);
  ScriptedInput::PointerMove(OnScreen({0, -5000}));
  ScriptedInput::PointerUp();
  Step(3);
  EXPECT_FLOAT_EQ(contentY(), -1000);
}

TEST_F(ScrollViewTest, ReleasedContentGlidesThenComesToRest) {
  scroll->SetVerticalNormalizedPosition(1);
  Drag({0, 40, 80, 120, 160, 200, 240, 280, 320});
  const float released = contentY();
  Step(10);
  EXPECT_GT(contentY(), released + 100) << "keeps going after the release";
  Step(600);
  EXPECT_EQ(scroll->velocity, Vector2{});
  const float rest = contentY();
  Step(10);
  EXPECT_EQ(contentY(), rest);
  EXPECT_LT(rest, 1000) << "slowed down before the end";

  // Without inertia it stops at the release; a fling into the end stops at the edge.
  scroll->inertia = false;
  Drag({0, -100, -200});
  const float stopped = contentY();
  Step(10);
  EXPECT_EQ(contentY(), stopped);
  scroll->inertia = true;
  Drag({0, 200, 400, 600, 800});
  Step(600);
  EXPECT_FLOAT_EQ(contentY(), 1000);
}

TEST_F(ScrollViewTest, DragStartingOnAButtonScrollsInsteadOfClicking) {
  RectTransform* level = MakeRect("Level1", scroll->content.get(), {0, 0}, {200, 100});
  level->gameObject()->AddComponent<Image>();
  int clicks = 0;
  auto* button = level->gameObject()->AddComponent<Button>();
  button->onClick.AddListener([&] { ++clicks; });

  Drag({0, 10, 0});  // within the drag threshold: still a tap
  EXPECT_EQ(clicks, 1);
  EXPECT_FLOAT_EQ(contentY(), 0);

  Drag({0, 60, 20});
  EXPECT_EQ(clicks, 1);
  EXPECT_NE(contentY(), 0);

  // A locked level still lets the map scroll.
  button->interactable = false;
  scroll->StopMovement();
  const float before = contentY();
  Drag({0, -60});
  EXPECT_LT(contentY(), before);

  // Scrolled out of the window, the button takes no press even where nothing covers it.
  scroll->SetVerticalNormalizedPosition(0.5f);
  scroll->StopMovement();
  level->SetAnchoredPosition({0, 1200});
  Tap({0, 1200});
  EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace qv::test
