#pragma once

#include "platform/core/Math.h"

namespace qv {

class Button;
class Graphic;

// Takes the primary pointer to the user interface in the frame's pointer step. The press goes to
// the topmost raycast-target graphic under it (canvases by sorting order, later siblings over
// earlier ones, children over their parent); the button above that graphic clicks when the pointer
// comes up over it again. A drag that starts inside a scroll view and goes farther than
// kDragThreshold moves the scroll view and cancels the click.
class EventSystem {
 public:
  // Canvas units.
  static constexpr float kDragThreshold = 20;

  // The topmost raycast target under a screen point, or null.
  static Graphic* Raycast(Vector2 screen);
  // Whether the primary pointer is over a raycast target: touches there are meant for the
  // interface, and game code that steers with the finger ignores them.
  static bool IsPointerOverUI();
  // The button held down by the pointer (pressed visual state).
  static bool IsPressed(const Button& button);
};

}  // namespace qv
