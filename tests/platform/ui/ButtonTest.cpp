/*
 * Checks how pointer input becomes button clicks: which graphic takes a press, when a release
 * counts as a click, and what a click then runs. Tests place buttons on canvases, feed scripted
 * pointer events and step the engine so that the event system sees them. Every button made by the
 * fixture adds its name to one shared list, so the order and number of entries tell who was
 * clicked. Clicks run two kinds of receivers, calls stored as content (a target object and a
 * handler name) and listeners added by code, and the last tests cover how these differ.
 */
#include "platform/ui/Button.h"

#include "platform/core/Log.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/UiFixture.h"

namespace qv::test {
namespace {

// Gives content calls something to reach: a handler is found by the text name listed in Fields,
// not by its C++ name, and the counter shows how often it ran.
struct ClickTarget : Component {
  int replays = 0;
  void OnClick_Replay() { ++replays; }
  static void Fields(FieldList<ClickTarget, Component>& f) { f.Handler<&ClickTarget::OnClick_Replay>("OnClick_Replay"); }
};
const RegisterComponent<ClickTarget> registered("ButtonTest.ClickTarget");

class ButtonTest : public UiTest {
 protected:
  // A 200 × 100 button with its picture at `position`, counting its clicks.
  template <class Parent>
  Button* MakeButton(const char* name, Parent* parent, Vector2 position) {
    RectTransform* rt = MakeRect(name, parent, position, {200, 100});
    rt->gameObject()->AddComponent<Image>();
    auto* button = rt->gameObject()->AddComponent<Button>();
    // The name is captured as a bare pointer, which works because the callers pass string
    // literals.
    button->onClick.AddListener([this, name] { clicked.push_back(name); });
    return button;
  }
  std::vector<std::string> clicked;
};

TEST_F(ButtonTest, ClicksWhenReleasedOverItWhileInteractable) {
  struct Case {
    const char* name;
    // Canvas positions. The button covers x from -100 to 100 and y from -50 to 50, so {150, 0} and
    // {0, 200} are off it while {-90, 40} and {90, -40} are both on it.
    Vector2 down, up;
    bool interactable;
    bool pressed;  // shown as held down
    int clicks;
  };
  const Case cases[] = {
      {"tap inside", {0, 0}, {0, 0}, true, true, 1},
      {"slide within", {-90, 40}, {90, -40}, true, true, 1},
      {"slide off before release", {0, 0}, {150, 0}, true, true, 0},
      {"press outside, release inside", {0, 200}, {0, 0}, true, false, 0},
      {"not interactable", {0, 0}, {0, 0}, false, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each row starts with a fresh engine and a single button. The click list belongs to the
    // fixture and must be emptied separately, or the counts would add up from row to row.
    Engine::Reset();
    clicked.clear();
    Button* button = MakeButton("Replay", MakeCanvas(), {0, 0});
    button->interactable = c.interactable;
    // Down, move and up each get a step of their own, so the event system handles them one after
    // another, and the held state can be read between press and release.
    ScriptedInput::PointerDown(OnScreen(c.down));
    Step();
    EXPECT_EQ(EventSystem::IsPressed(*button), c.pressed);
    ScriptedInput::PointerMove(OnScreen(c.up));
    Step();
    ScriptedInput::PointerUp();
    Step();
    EXPECT_EQ(static_cast<int>(clicked.size()), c.clicks);
    EXPECT_FALSE(EventSystem::IsPressed(*button));
  }
}

TEST_F(ButtonTest, TopmostGraphicTakesThePress) {
  Canvas* back = MakeCanvas("Back", 0);
  Button* under = MakeButton("Under", back, {0, 0});
  MakeButton("Over", back, {100, 0});  // later sibling: drawn over the first
  // Under covers x from -100 to 100 and Over from 0 to 200. At 50 both are hit and the later
  // sibling wins; at -50 there is only Under.
  Tap({50, 0});
  Tap({-50, 0});
  EXPECT_EQ(clicked, (std::vector<std::string>{"Over", "Under"}));

  // A child over its parent; a label without raycasting lets the press through to the button.
  clicked.clear();
  MakeButton("Child", under, {-150, 0});
  RectTransform* caption = MakeRect("Caption", under, {0, 0}, {200, 100});
  caption->gameObject()->AddComponent<Label>()->SetText("GO");
  // Child covers x from -250 to -50, so -150 lies beyond Under's left edge at -100: a child takes
  // presses outside its parent's rectangle too. The tap at -20 misses Child and Over and meets
  // only Under and its caption.
  Tap({-150, 0});
  Tap({-20, 0});
  EXPECT_EQ(clicked, (std::vector<std::string>{"Child", "Under"}));

  // A canvas of higher sorting order wins even when made first; a disabled button swallows.
  clicked.clear();
  Canvas* front = MakeCanvas("Front", 5);
  Button* blocker = MakeButton("Blocker", front, {0, 0});
  Tap({0, 0});
  blocker->interactable = false;
  // The disabled button adds no click, but it also keeps the tap from the buttons beneath it, so
  // the list still holds just the one entry from the first tap.
  Tap({0, 0});
  EXPECT_EQ(clicked, (std::vector<std::string>{"Blocker"}));
  EXPECT_TRUE(EventSystem::IsPointerOverUI());

  front->gameObject()->SetActive(false);
  // Blocker covered this point as well; with its canvas inactive the same place belongs to Under
  // again.
  Tap({-30, 0});
  EXPECT_EQ(clicked, (std::vector<std::string>{"Blocker", "Under"}));
  ScriptedInput::PointerMove(OnScreen({0, 500}));
  Step();
  EXPECT_FALSE(EventSystem::IsPointerOverUI());
}

TEST_F(ButtonTest, ContentCallsRunTheNamedHandlerOfTheTarget) {
  Canvas* canvas = MakeCanvas();
  GameObject* panel = GameObject::Create("Panel_Victory", canvas->transform());
  auto* target = panel->AddComponent<ClickTarget>();
  Button* button = MakeButton("Replay", canvas, {0, 0});
  button->onClick.calls.push_back({panel, "OnClick_Replay"});
  // A name the target does not know is logged with the paths of both objects. It stops neither the
  // valid call before it nor the code listener.
  button->onClick.calls.push_back({panel, "OnClick_Missing"});

  LogCapture log;
  Tap({0, 0});
  EXPECT_EQ(target->replays, 1);
  EXPECT_EQ(clicked.size(), 1u) << "code listeners run after the content's calls";
  EXPECT_TRUE(log.Contains("Canvas/Replay: no click handler \"OnClick_Missing\" on Canvas/Panel_Victory"));
}

// Press returns whether the click ran. Of the three calls only the first does: the second finds
// the button not interactable, the third finds its object inactive.
TEST_F(ButtonTest, PressRunsTheClickPathOnlyWhenItWouldClick) {
  Button* button = MakeButton("Next", MakeCanvas(), {0, 0});
  EXPECT_TRUE(button->Press());
  button->interactable = false;
  EXPECT_FALSE(button->Press());
  button->interactable = true;
  button->gameObject()->SetActive(false);
  EXPECT_FALSE(button->Press());
  EXPECT_EQ(clicked.size(), 1u);
}

TEST_F(ButtonTest, CopiesKeepContentCallsPointingIntoTheCopy) {
  Canvas* canvas = MakeCanvas();
  GameObject* panel = GameObject::Create("Panel", canvas->transform());
  panel->AddComponent<ClickTarget>();
  // The button sits inside the panel that its call targets, so copying the panel copies both ends.
  // The copied call must then lead to the copied panel: its counter goes to 1 while the original's
  // stays 0.
  Button* button = MakeButton("Replay", panel, {0, 0});
  button->onClick.calls.push_back({panel, "OnClick_Replay"});

  GameObject* copy = Instantiate(panel, canvas->transform());
  auto* copiedButton = copy->transform()->Find("Replay")->gameObject()->GetComponent<Button>();
  EXPECT_TRUE(copiedButton->Press());
  EXPECT_EQ(copy->GetComponent<ClickTarget>()->replays, 1);
  EXPECT_EQ(panel->GetComponent<ClickTarget>()->replays, 0);
  EXPECT_TRUE(clicked.empty()) << "listeners added by code stay with the original";
}

}  // namespace
}  // namespace qv::test
