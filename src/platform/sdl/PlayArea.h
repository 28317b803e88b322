#pragma once

#include "platform/core/Math.h"

namespace qv {

// The part of the window the game is drawn in: the largest 9:16 rectangle that fits the drawable
// area, centred, with bars on the other two sides. Pixels are drawable pixels (a high-density
// screen has more of them than window points), counted from the top-left corner.
struct PlayArea {
  static constexpr int kAspectWidth = 9;
  static constexpr int kAspectHeight = 16;

  int x = 0, y = 0, width = 1, height = 1;

  static PlayArea Fit(int drawableWidth, int drawableHeight);

  // A point of the window (in window points, from the top-left) as the game's screen point:
  // play-area pixels from its bottom-left corner. Points on the bars land outside 0..size.
  Vector2 ScreenPointOf(Vector2 windowPoint, float pixelsPerPoint) const;
};

}  // namespace qv
