#pragma once

#include "platform/core/Math.h"

namespace qv {

// A point on the play area in pixels from the bottom-left corner.
struct ScreenPoint {
  float x = 0, y = 0;
};
// A point of the play field, placed on the screen through the main camera when it is pushed.
struct WorldPoint {
  float x = 0, y = 0;
};

// The finger and the back key for tests and the scenario runner (the headless backend has no
// device). Each call pushes an event that the next frame applies.
class ScriptedInput {
 public:
  static void PointerDown(ScreenPoint p);
  static void PointerDown(WorldPoint p);
  static void PointerMove(ScreenPoint p);
  static void PointerMove(WorldPoint p);
  // Lifts the finger where it is.
  static void PointerUp();
  static void PointerUp(ScreenPoint p);
  static void PointerUp(WorldPoint p);
  // Presses and releases the back key within the next frame.
  static void Back();

  static Vector2 ToScreen(WorldPoint p);
};

}  // namespace qv
