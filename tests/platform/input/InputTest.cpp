/*
 * Checks how queued pointer, key and focus events turn into the state that Input shows for a
 * frame. Tests queue events, run a step and then read the flags: down and up last a single frame,
 * while held stays until the release. The first mouse button and the first touch describe the same
 * pointer, so both are compared. A reset drops the held state along with events still waiting.
 */
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "platform/input/ScriptedInput.h"
#include "support/EngineTest.h"

namespace qv {
namespace {

class InputTest : public EngineTest {
 protected:
  static void Step() { Engine::Step(1 / 60.f); }
};

struct PointerFrame {
  bool down, held, up;
  int touches;
  // Not compared when touches is 0, so the value given for such a frame does not matter.
  TouchPhase phase;
};

void ExpectPointer(const PointerFrame& f, const char* when) {
  SCOPED_TRACE(when);
  EXPECT_EQ(Input::GetMouseButtonDown(0), f.down);
  EXPECT_EQ(Input::GetMouseButton(0), f.held);
  EXPECT_EQ(Input::GetMouseButtonUp(0), f.up);
  // Stops the helper here when the count is wrong, so GetTouch(0) is not asked for a touch that is
  // missing.
  ASSERT_EQ(Input::touchCount(), f.touches);
  if (f.touches) {
    EXPECT_EQ(Input::GetTouch(0).phase, f.phase);
  }
}

TEST_F(InputTest, DownAndUpHoldForExactlyOneFrame) {
  ScriptedInput::PointerDown(ScreenPoint{100, 200});
  Step();
  ExpectPointer({true, true, false, 1, TouchPhase::Began}, "press frame");
  EXPECT_EQ(Input::mousePosition(), Vector3(100, 200, 0));
  Step();
  ExpectPointer({false, true, false, 1, TouchPhase::Stationary}, "held still");

  ScriptedInput::PointerMove(ScreenPoint{130, 160});
  Step();
  ExpectPointer({false, true, false, 1, TouchPhase::Moved}, "moved");
  // The change since the frame before: 130 - 100 and 160 - 200.
  EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(30, -40));
  EXPECT_EQ(Input::GetTouch(0).position, Vector2(130, 160));

  ScriptedInput::PointerUp();
  Step();
  ExpectPointer({false, false, true, 1, TouchPhase::Ended}, "lift frame");
  EXPECT_EQ(Input::mousePosition(), Vector3(130, 160, 0)) << "lifted where it was";
  Step();
  ExpectPointer({false, false, false, 0, TouchPhase::Began}, "after the lift");
}

TEST_F(InputTest, TapWithinOneFrameShowsBothFlags) {
  ScriptedInput::PointerDown(ScreenPoint{10, 10});
  ScriptedInput::PointerUp(ScreenPoint{12, 10});
  Step();
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  // Held gives the state after the frame's events, so a whole tap inside one frame shows down and
  // up but not held.
  EXPECT_FALSE(Input::GetMouseButton(0));
  Step();
  EXPECT_FALSE(Input::GetMouseButtonDown(0));
  EXPECT_FALSE(Input::GetMouseButtonUp(0));
}

TEST_F(InputTest, OnlyTheFirstButtonExists) {
  ScriptedInput::PointerDown(ScreenPoint{10, 10});
  Step();
  EXPECT_FALSE(Input::GetMouseButtonDown(1));
  EXPECT_FALSE(Input::GetMouseButton(1));
}

TEST_F(InputTest, BackKeyIsDownForOneFrame) {
  ScriptedInput::Back();
  Step();
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::Escape));
  Step();
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape));
  EXPECT_FALSE(Input::GetKeyUp(KeyCode::Escape));
}

TEST_F(InputTest, HeldKeyRepeatsNoDown) {
  InputEvents::KeyDown(KeyCode::Escape);
  Step();
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
  InputEvents::KeyDown(KeyCode::Escape);  // the desktop's key repeat
  Step();
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape));
  EXPECT_TRUE(Input::GetKey(KeyCode::Escape));
  InputEvents::KeyUp(KeyCode::Escape);
  Step();
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::Escape));
  EXPECT_FALSE(Input::GetKey(KeyCode::Escape));
}

TEST_F(InputTest, LosingFocusLiftsTheFingerAndReleasesKeys) {
  ScriptedInput::PointerDown(ScreenPoint{10, 10});
  InputEvents::KeyDown(KeyCode::Escape);
  Step();
  InputEvents::FocusLost();
  Step();
  EXPECT_FALSE(Input::hasFocus());
  // The lift and the key release come from the focus event, as the test sent neither.
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  EXPECT_FALSE(Input::GetMouseButton(0));
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::Escape));
  InputEvents::FocusGained();
  Step();
  EXPECT_TRUE(Input::hasFocus());
}

TEST_F(InputTest, ResetForgetsHeldPointerAndQueuedEvents) {
  ScriptedInput::PointerDown(ScreenPoint{10, 10});
  Step();
  // Queued but not yet stepped, while the pointer press has already been taken in, so the reset
  // has to clear both.
  ScriptedInput::Back();
  Engine::Reset();
  Step();
  EXPECT_FALSE(Input::GetMouseButton(0));
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape));
  EXPECT_EQ(Input::touchCount(), 0);
}

}  // namespace
}  // namespace qv
