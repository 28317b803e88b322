/*
 * Fits the play area into the drawable and turns window points into screen points counted from
 * that area's lower left corner.
 */
#include "platform/sdl/PlayArea.h"

#include <algorithm>

namespace qv {

PlayArea PlayArea::Fit(int drawableWidth, int drawableHeight) {
  PlayArea area;
  // Integer arithmetic, so the rectangle is the same whichever way round the sums are done.
  if (static_cast<long>(drawableWidth) * kAspectHeight <= static_cast<long>(drawableHeight) * kAspectWidth) {
    // A 1080 by 2400 drawable comes here (17280 <= 21600): height 1920, and y below becomes 240.
    area.width = drawableWidth;
    area.height = drawableWidth * kAspectHeight / kAspectWidth;
  } else {
    area.height = drawableHeight;
    area.width = drawableHeight * kAspectWidth / kAspectHeight;
  }
  // A tiny or empty drawable would round a side down to 0, which callers could not divide by.
  area.width = std::max(area.width, 1);
  area.height = std::max(area.height, 1);
  area.x = (drawableWidth - area.width) / 2;
  area.y = (drawableHeight - area.height) / 2;
  return area;
}

Vector2 PlayArea::ScreenPointOf(Vector2 windowPoint, float pixelsPerPoint) const {
  const Vector2 pixel = windowPoint * pixelsPerPoint;
  return {pixel.x - static_cast<float>(x), static_cast<float>(y + height) - pixel.y};
}

}  // namespace qv
