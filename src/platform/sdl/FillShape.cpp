/*
 * Builds the outline of the part of an image that shows. An image that is not Filled gives its
 * whole rectangle, a linear fill a box cut from one side, and a radial fill a fan made in the
 * square [-1, 1]² and then stretched over the rectangle. A fill amount of 0 or less leaves the fan
 * empty.
 */
#include "platform/sdl/FillShape.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/Image.h"

namespace qv {
namespace {

void Box(float x0, float y0, float x1, float y1, std::vector<Vector2>& fan) { fan = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}; }

// Where the ray from the centre at `degrees` leaves the square [-1, 1]².
Vector2 SquareEdge(float degrees) {
  const float a = degrees * Mathf::Deg2Rad;
  const Vector2 d{std::cos(a), std::sin(a)};
  // Dividing by the larger component lands on an edge: 45° gives (1, 1), not (0.71, 0.71).
  return d / std::max(std::fabs(d.x), std::fabs(d.y));
}

void RadialFan(int origin, bool clockwise, float amount, std::vector<Vector2>& fan) {
  static constexpr float kStart[] = {-90, 0, 90, 180};  // bottom, right, top, left
  const float start = kStart[std::clamp(origin, 0, 3)];
  const float sweep = 360 * amount;
  const float turn = clockwise ? -1.0f : 1.0f;

  // The sweep's distances at which it passes a corner of the square, in order.
  float bends[4];
  int count = 0;
  for (float corner : {45.0f, 135.0f, 225.0f, 315.0f}) {
    // fmod keeps the sign of its dividend, which can be as low as -405 (clockwise from the bottom
    // to 315°), so 720 is added first.
    const float along = std::fmod(turn * (corner - start) + 720.0f, 360.0f);
    // A corner exactly at the sweep's end is left out, since the closing point below lands on it.
    if (!(along > 0 && along < sweep)) continue;
    // Sorted insertion: half a turn counter-clockwise from the bottom (start -90, sweep 180) finds
    // 135, then 45, and keeps 45, 135.
    int at = count++;
    for (; at > 0 && bends[at - 1] > along; --at) bends[at] = bends[at - 1];
    bends[at] = along;
  }

  fan.clear();
  fan.push_back({0, 0});
  fan.push_back(SquareEdge(start));
  for (int i = 0; i < count; ++i) fan.push_back(SquareEdge(start + turn * bends[i]));
  fan.push_back(SquareEdge(start + turn * sweep));
}

}  // namespace

void FillShape(const Image& image, const Rect& rect, std::vector<Vector2>& fan) {
  fan.clear();
  const float x0 = rect.x, y0 = rect.y, x1 = rect.x + rect.width, y1 = rect.y + rect.height;
  if (image.type() != ImageType::Filled) return Box(x0, y0, x1, y1, fan);
  const float amount = image.fillAmount();
  if (amount <= 0) return;

  switch (image.fillMethod()) {
    case FillMethod::Horizontal: {
      const float w = rect.width * amount;
      return image.fillOrigin() == 1 ? Box(x1 - w, y0, x1, y1, fan) : Box(x0, y0, x0 + w, y1, fan);
    }
    case FillMethod::Vertical: {
      const float h = rect.height * amount;
      return image.fillOrigin() == 1 ? Box(x0, y1 - h, x1, y1, fan) : Box(x0, y0, x1, y0 + h, fan);
    }
    case FillMethod::Radial360: {
      RadialFan(image.fillOrigin(), image.fillClockwise(), amount, fan);
      const Vector2 centre{x0 + 0.5f * rect.width, y0 + 0.5f * rect.height};
      for (Vector2& p : fan) p = {centre.x + p.x * 0.5f * rect.width, centre.y + p.y * 0.5f * rect.height};
      return;
    }
  }
}

}  // namespace qv
