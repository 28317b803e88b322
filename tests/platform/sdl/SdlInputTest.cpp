// The window's events as the game's finger, back key and focus, and the letterboxed play area they
// are measured in; keys and gamepads holding and steering the finger.

#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <optional>

#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/sdl/PlayArea.h"
#include "platform/sdl/SdlInput.h"
#include "support/EngineTest.h"

using namespace qv;

namespace {

TEST(PlayAreaTest, FitsTheLargestCentredPortraitRectangle) {
  struct Case {
    int width, height;
    PlayArea expected;
  };
  const Case cases[] = {
      {540, 960, {0, 0, 540, 960}},        // the default window: no bars
      {1080, 1920, {0, 0, 1080, 1920}},    // the same window on a high-density screen
      {1000, 960, {230, 0, 540, 960}},     // too wide: bars left and right
      {540, 1200, {0, 120, 540, 960}},     // too tall: bars above and below
      {1920, 1080, {656, 0, 607, 1080}},   // landscape fullscreen
      {0, 0, {0, 0, 1, 1}},                // minimised
  };
  for (const Case& c : cases) {
    const PlayArea a = PlayArea::Fit(c.width, c.height);
    EXPECT_EQ(a.x, c.expected.x) << c.width << "x" << c.height;
    EXPECT_EQ(a.y, c.expected.y) << c.width << "x" << c.height;
    EXPECT_EQ(a.width, c.expected.width) << c.width << "x" << c.height;
    EXPECT_EQ(a.height, c.expected.height) << c.width << "x" << c.height;
  }
}

TEST(PlayAreaTest, WindowPointsBecomePlayAreaPixelsFromTheBottom) {
  const PlayArea area = PlayArea::Fit(2000, 1920);  // 1080 × 1920 at x = 460
  // Window points at two pixels per point.
  EXPECT_EQ(area.ScreenPointOf({230, 960}, 2), Vector2(0, 0));       // bottom-left corner of the area
  EXPECT_EQ(area.ScreenPointOf({770, 0}, 2), Vector2(1080, 1920));   // top-right corner
  EXPECT_EQ(area.ScreenPointOf({500, 480}, 2), Vector2(540, 960));   // centre
  EXPECT_LT(area.ScreenPointOf({100, 480}, 2).x, 0);                 // on the left bar
}

class SdlInputTest : public EngineTest {
 protected:
  // A 270 × 480 window (points) drawn at 2 pixels per point: a 540 × 960 play area, no bars.
  void Send(const SDL_Event& e) { input_.Handle(e, PlayArea::Fit(540, 960), 2, 270, 480); }

  void Mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
      e.motion.x = x, e.motion.y = y, e.motion.which = which;
    } else {
      e.button.x = x, e.button.y = y, e.button.button = button, e.button.which = which;
    }
    Send(e);
  }

  void Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x, e.tfinger.y = y;
    Send(e);
  }

  void Key(Uint32 type, SDL_Scancode key, Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.scancode = key;
    e.key.repeat = repeat;
    Send(e);
  }

  void Window(Uint8 event) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    Send(e);
  }

  void PadButton(Uint32 type, SDL_GameControllerButton button) {
    SDL_Event e{};
    e.type = type;
    e.cbutton.button = static_cast<Uint8>(button);
    Send(e);
  }

  void Stick(SDL_GameControllerAxis axis, Sint16 value) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.axis = static_cast<Uint8>(axis);
    e.caxis.value = value;
    Send(e);
  }

  // Steers for `seconds` and runs the frame that applies it.
  void Steer(float seconds) {
    input_.Steer(seconds, PlayArea::Fit(540, 960));
    Frame();
  }

  // As the window's loop runs it: the events, the frame, then the input's end of frame.
  void Frame() {
    Engine::Step(1 / 60.f);
    input_.EndFrame();
  }
  static Vector2 FingerAt() { return Vector2(Input::mousePosition()); }

  SdlInput input_;
};

// At full tilt a held finger crosses 0.6 play-area heights a second: 144 pixels in a quarter second.
constexpr float kQuarter = 0.6f * 960 * 0.25f;

void ExpectNear(Vector2 actual, Vector2 expected) {
  EXPECT_NEAR(actual.x, expected.x, 0.01f);
  EXPECT_NEAR(actual.y, expected.y, 0.01f);
}

TEST_F(SdlInputTest, LeftMouseButtonIsTheFinger) {
  Mouse(SDL_MOUSEBUTTONDOWN, 135, 120);
  Frame();
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_EQ(Vector2(Input::mousePosition()), Vector2(270, 720));

  Mouse(SDL_MOUSEMOTION, 100, 400);
  Frame();
  EXPECT_TRUE(Input::GetMouseButton(0));
  EXPECT_EQ(Vector2(Input::mousePosition()), Vector2(200, 160));

  Mouse(SDL_MOUSEBUTTONUP, 100, 400);
  Frame();
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  EXPECT_FALSE(Input::GetMouseButton(0));

  // Other buttons, and the clicks SDL would make from touches, are not the finger.
  Mouse(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_RIGHT);
  Mouse(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID);
  Frame();
  EXPECT_FALSE(Input::GetMouseButton(0));
}

TEST_F(SdlInputTest, FirstTouchingFingerIsTheFingerUntilItLifts) {
  Finger(SDL_FINGERDOWN, 7, 0.5f, 0.25f);
  Finger(SDL_FINGERDOWN, 8, 0.1f, 0.9f);  // a second finger is ignored
  Frame();
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_EQ(Vector2(Input::mousePosition()), Vector2(270, 720));

  Finger(SDL_FINGERMOTION, 8, 0.9f, 0.9f);
  Finger(SDL_FINGERMOTION, 7, 0.25f, 0.5f);
  Mouse(SDL_MOUSEMOTION, 0, 0);  // the mouse waits while a finger is down
  Frame();
  EXPECT_EQ(Vector2(Input::mousePosition()), Vector2(135, 480));

  Finger(SDL_FINGERUP, 8, 0.9f, 0.9f);
  Frame();
  EXPECT_TRUE(Input::GetMouseButton(0));
  Finger(SDL_FINGERUP, 7, 0.25f, 0.5f);
  Frame();
  EXPECT_TRUE(Input::GetMouseButtonUp(0));

  Finger(SDL_FINGERDOWN, 8, 0.5f, 0.5f);  // the next touch is the finger again
  Frame();
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
}

TEST_F(SdlInputTest, EscapeAndThePhonesBackKeyAreTheBackKey) {
  for (SDL_Scancode key : {SDL_SCANCODE_ESCAPE, SDL_SCANCODE_AC_BACK}) {
    Key(SDL_KEYDOWN, key);
    Frame();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape)) << key;
    Key(SDL_KEYDOWN, key, 1);  // held: the repeats make no new press
    Frame();
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape)) << key;
    EXPECT_TRUE(Input::GetKey(KeyCode::Escape)) << key;
    Key(SDL_KEYUP, key);
    Frame();
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Escape)) << key;
  }
  Key(SDL_KEYDOWN, SDL_SCANCODE_SPACE);
  Frame();
  EXPECT_FALSE(Input::GetKey(KeyCode::Escape));
}

TEST_F(SdlInputTest, LosingFocusLiftsTheFingerAndIsSeen) {
  Finger(SDL_FINGERDOWN, 3, 0.5f, 0.5f);
  Frame();
  Window(SDL_WINDOWEVENT_FOCUS_LOST);
  Frame();
  EXPECT_FALSE(Input::hasFocus());
  EXPECT_FALSE(Input::GetMouseButton(0));

  Window(SDL_WINDOWEVENT_FOCUS_GAINED);
  Finger(SDL_FINGERDOWN, 4, 0.5f, 0.5f);  // the lost finger no longer blocks a new one
  Frame();
  EXPECT_TRUE(Input::hasFocus());
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
}

TEST_F(SdlInputTest, SpaceHoldsTheFingerOnTheShipAndTheArrowsOrWasdSteerIt) {
  input_.SetFingerHome([] { return std::optional<Vector2>({270, 480}); });
  Key(SDL_KEYDOWN, SDL_SCANCODE_SPACE);
  Frame();
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_EQ(FingerAt(), Vector2(270, 480));

  const float diagonal = kQuarter / std::sqrt(2.0f);
  struct Case {
    std::vector<SDL_Scancode> keys;
    Vector2 move;
  };
  const Case cases[] = {
      {{SDL_SCANCODE_RIGHT}, {kQuarter, 0}},
      {{SDL_SCANCODE_A}, {-kQuarter, 0}},
      {{SDL_SCANCODE_W}, {0, kQuarter}},
      {{SDL_SCANCODE_DOWN}, {0, -kQuarter}},
      {{SDL_SCANCODE_UP, SDL_SCANCODE_D}, {diagonal, diagonal}},         // diagonals no faster
      {{SDL_SCANCODE_LEFT, SDL_SCANCODE_A}, {-kQuarter, 0}},          // two keys of one way
      {{SDL_SCANCODE_LEFT, SDL_SCANCODE_RIGHT}, {0, 0}},                 // opposite ways
      {{SDL_SCANCODE_SPACE, SDL_SCANCODE_LEFT}, {-kQuarter, 0}},      // the repeat of a held Space
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(SDL_GetScancodeName(c.keys.back()));
    const Vector2 from = FingerAt();
    for (SDL_Scancode k : c.keys) Key(SDL_KEYDOWN, k, k == SDL_SCANCODE_SPACE ? 1 : 0);
    Steer(0.25f);
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    ExpectNear(FingerAt(), from + c.move);
    for (SDL_Scancode k : c.keys) {
      if (k != SDL_SCANCODE_SPACE) Key(SDL_KEYUP, k);
    }
    Steer(0.25f);  // released keys steer no more
    ExpectNear(FingerAt(), from + c.move);
  }

  Key(SDL_KEYUP, SDL_SCANCODE_SPACE);
  Frame();
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  const Vector2 lifted = FingerAt();
  Key(SDL_KEYDOWN, SDL_SCANCODE_RIGHT);
  Steer(0.25f);  // a lifted finger is not steered
  EXPECT_FALSE(Input::GetMouseButton(0));
  EXPECT_EQ(FingerAt(), lifted);
}

TEST_F(SdlInputTest, APadsAButtonHoldsTheFingerTheStickAndDpadSteerItAndBIsTheBackKey) {
  input_.SetFingerHome([] { return std::optional<Vector2>({270, 480}); });
  PadButton(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_A);
  Frame();
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_EQ(FingerAt(), Vector2(270, 480));

  struct Case {
    const char* what;
    Sint16 x, y;  // the left stick, SDL's y down
    std::optional<SDL_GameControllerButton> dpad;
    Vector2 move;
  };
  const float half = kQuarter * (0.5f - SdlInput::kStickDeadZone) / (1 - SdlInput::kStickDeadZone);
  const Case cases[] = {
      {"stick full right", 32767, 0, {}, {kQuarter, 0}},
      {"stick full up", 0, -32768, {}, {0, kQuarter}},
      {"stick half left", -16384, 0, {}, {-half, 0}},
      {"stick resting off centre", 3000, -3000, {}, {0, 0}},
      {"d-pad down", 0, 0, SDL_CONTROLLER_BUTTON_DPAD_DOWN, {0, -kQuarter}},
      {"d-pad and stick together, no faster", 32767, 0, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, {kQuarter, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Vector2 from = FingerAt();
    Stick(SDL_CONTROLLER_AXIS_LEFTX, c.x);
    Stick(SDL_CONTROLLER_AXIS_LEFTY, c.y);
    if (c.dpad) PadButton(SDL_CONTROLLERBUTTONDOWN, *c.dpad);
    Steer(0.25f);
    ExpectNear(FingerAt(), from + c.move);
    Stick(SDL_CONTROLLER_AXIS_LEFTX, 0);
    Stick(SDL_CONTROLLER_AXIS_LEFTY, 0);
    if (c.dpad) PadButton(SDL_CONTROLLERBUTTONUP, *c.dpad);
  }

  PadButton(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_B);
  Frame();
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
  EXPECT_TRUE(Input::GetMouseButton(0));
  PadButton(SDL_CONTROLLERBUTTONUP, SDL_CONTROLLER_BUTTON_B);
  PadButton(SDL_CONTROLLERBUTTONUP, SDL_CONTROLLER_BUTTON_A);
  Frame();
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::Escape));
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
}

TEST_F(SdlInputTest, ASteeredFingerStaysInThePlayArea) {
  input_.SetFingerHome([] { return std::optional<Vector2>({-50, 2000}); });  // a ship off the screen
  Key(SDL_KEYDOWN, SDL_SCANCODE_SPACE);
  Frame();
  EXPECT_EQ(FingerAt(), Vector2(0, 960));
  Key(SDL_KEYDOWN, SDL_SCANCODE_LEFT);
  Key(SDL_KEYDOWN, SDL_SCANCODE_UP);
  Steer(1);
  EXPECT_EQ(FingerAt(), Vector2(0, 960));
  Key(SDL_KEYUP, SDL_SCANCODE_LEFT);
  Key(SDL_KEYUP, SDL_SCANCODE_UP);
  Key(SDL_KEYDOWN, SDL_SCANCODE_RIGHT);
  Key(SDL_KEYDOWN, SDL_SCANCODE_DOWN);
  Steer(10);
  EXPECT_EQ(FingerAt(), Vector2(540, 0));
}

TEST_F(SdlInputTest, WithNoShipAHeldFingerGoesDownWhereThePointerWasLast) {
  for (bool withHome : {false, true}) {
    SCOPED_TRACE(withHome ? "a home that finds no ship" : "no home");
    if (withHome) input_.SetFingerHome([] { return std::optional<Vector2>(); });
    Mouse(SDL_MOUSEMOTION, 100, 400);
    PadButton(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_A);
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_EQ(FingerAt(), Vector2(200, 160));
    PadButton(SDL_CONTROLLERBUTTONUP, SDL_CONTROLLER_BUTTON_A);
    Frame();
  }
}

TEST_F(SdlInputTest, WhoeverHoldsTheFingerFirstKeepsIt) {
  input_.SetFingerHome([] { return std::optional<Vector2>({270, 300}); });
  // The mouse holds it: Space neither moves nor lifts it.
  Mouse(SDL_MOUSEBUTTONDOWN, 135, 120);
  Frame();
  Key(SDL_KEYDOWN, SDL_SCANCODE_SPACE);
  Key(SDL_KEYDOWN, SDL_SCANCODE_RIGHT);
  Steer(0.25f);
  EXPECT_EQ(FingerAt(), Vector2(270, 720));
  Key(SDL_KEYUP, SDL_SCANCODE_SPACE);
  Key(SDL_KEYUP, SDL_SCANCODE_RIGHT);
  Frame();
  EXPECT_TRUE(Input::GetMouseButton(0));
  Mouse(SDL_MOUSEBUTTONUP, 135, 120);
  Frame();
  EXPECT_TRUE(Input::GetMouseButtonUp(0));

  // Space and A hold it together: the mouse waits, and it lifts when the last lets go.
  Key(SDL_KEYDOWN, SDL_SCANCODE_SPACE);
  PadButton(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_A);
  Mouse(SDL_MOUSEMOTION, 10, 10);
  Mouse(SDL_MOUSEBUTTONDOWN, 10, 10);
  Mouse(SDL_MOUSEBUTTONUP, 10, 10);
  Frame();
  EXPECT_TRUE(Input::GetMouseButton(0));
  EXPECT_EQ(FingerAt(), Vector2(270, 300));
  Key(SDL_KEYUP, SDL_SCANCODE_SPACE);
  Frame();
  EXPECT_TRUE(Input::GetMouseButton(0));
  PadButton(SDL_CONTROLLERBUTTONUP, SDL_CONTROLLER_BUTTON_A);
  Frame();
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  // A touch waits for it too.
  Key(SDL_KEYDOWN, SDL_SCANCODE_SPACE);
  Finger(SDL_FINGERDOWN, 5, 0.1f, 0.1f);
  Frame();
  EXPECT_EQ(FingerAt(), Vector2(270, 300));
  Finger(SDL_FINGERUP, 5, 0.1f, 0.1f);
  Frame();
  EXPECT_TRUE(Input::GetMouseButton(0));
}

TEST_F(SdlInputTest, LosingFocusLetsGoOfKeysAndButtons) {
  input_.SetFingerHome([] { return std::optional<Vector2>({270, 300}); });
  Key(SDL_KEYDOWN, SDL_SCANCODE_SPACE);
  Key(SDL_KEYDOWN, SDL_SCANCODE_RIGHT);
  Stick(SDL_CONTROLLER_AXIS_LEFTY, 32767);
  Frame();
  Window(SDL_WINDOWEVENT_FOCUS_LOST);
  Window(SDL_WINDOWEVENT_FOCUS_GAINED);
  Steer(0.25f);
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  EXPECT_EQ(FingerAt(), Vector2(270, 300));
  // The keys' releases went to another window: pressing Space again holds a finger that stays put.
  Key(SDL_KEYDOWN, SDL_SCANCODE_SPACE);
  Steer(0.25f);
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_EQ(FingerAt(), Vector2(270, 300));
}

// A browser tab gets no frames while it is hidden: on its return the loss and the regain of focus
// come among the same events, and the game must still see a frame without focus (it pauses then).
TEST_F(SdlInputTest, FocusLostAndRegainedAmongTheSameEventsIsAwayForOneFrame) {
  Window(SDL_WINDOWEVENT_FOCUS_LOST);
  Window(SDL_WINDOWEVENT_FOCUS_GAINED);
  Frame();
  EXPECT_FALSE(Input::hasFocus());
  Frame();
  EXPECT_TRUE(Input::hasFocus());

  // Lost again before the regain was given back: away until the next regain.
  Window(SDL_WINDOWEVENT_FOCUS_LOST);
  Window(SDL_WINDOWEVENT_FOCUS_GAINED);
  Window(SDL_WINDOWEVENT_FOCUS_LOST);
  Frame();
  Frame();
  EXPECT_FALSE(Input::hasFocus());
}

}  // namespace
