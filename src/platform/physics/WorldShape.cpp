/*
 * Places circles and boxes in world space and tests them against points and one another. Circle
 * and Box turn the local centre, add the position and fill in the bounding box; Contains and
 * Overlaps then read the placed shape, not those bounds. The turn must have unit length, because
 * dot products with the axis are compared directly with half sizes.
 */
#include "platform/physics/WorldShape.h"

#include <algorithm>
#include <cmath>

namespace qv {

namespace {

Vector2 Turn(Vector2 v, Vector2 turn) { return {turn.x * v.x - turn.y * v.y, turn.y * v.x + turn.x * v.y}; }
Vector2 AxisY(const WorldShape& box) { return {-box.axis.y, box.axis.x}; }

// Half the extent of a box's projection on a unit axis.
float Reach(const WorldShape& box, Vector2 onto) {
  return box.halfSize.x * std::fabs(Vector2::Dot(box.axis, onto)) +
         box.halfSize.y * std::fabs(Vector2::Dot(AxisY(box), onto));
}

// Works in the box's own frame, where clamping the circle's centre gives the nearest point of the
// box. With half size (2, 1), radius 1.5 and a centre at (3, 2) in that frame, the gap is (1, 1)
// and 2 <= 2.25 overlaps. A centre inside the box leaves no gap.
bool CircleBox(const WorldShape& circle, const WorldShape& box) {
  const Vector2 d = circle.centre - box.centre;
  const float x = Vector2::Dot(d, box.axis), y = Vector2::Dot(d, AxisY(box));
  const float dx = x - std::clamp(x, -box.halfSize.x, box.halfSize.x);
  const float dy = y - std::clamp(y, -box.halfSize.y, box.halfSize.y);
  return dx * dx + dy * dy <= circle.radius * circle.radius;
}

// Separating axes: the boxes overlap unless one of their four edge directions parts them.
bool BoxBox(const WorldShape& a, const WorldShape& b) {
  const Vector2 d = b.centre - a.centre;
  for (Vector2 axis : {a.axis, AxisY(a), b.axis, AxisY(b)}) {
    if (std::fabs(Vector2::Dot(d, axis)) > Reach(a, axis) + Reach(b, axis)) return false;
  }
  return true;
}

}  // namespace

WorldShape WorldShape::Circle(Vector2 position, Vector2 turn, Vector2 centre, float radius) {
  WorldShape s;
  s.circle = true;
  s.centre = position + Turn(centre, turn);
  s.radius = radius;
  s.axis = turn;
  s.lower = {s.centre.x - radius, s.centre.y - radius};
  s.upper = {s.centre.x + radius, s.centre.y + radius};
  return s;
}

WorldShape WorldShape::Box(Vector2 position, Vector2 turn, Vector2 centre, Vector2 halfSize) {
  WorldShape s;
  s.circle = false;
  s.centre = position + Turn(centre, turn);
  s.halfSize = halfSize;
  s.axis = turn;
  // A turned box needs wider or narrower bounds: half size (2, 1) with turn (0, 1), a quarter
  // turn, gives ex = 1 and ey = 2.
  const float ex = std::fabs(turn.x) * halfSize.x + std::fabs(turn.y) * halfSize.y;
  const float ey = std::fabs(turn.y) * halfSize.x + std::fabs(turn.x) * halfSize.y;
  s.lower = {s.centre.x - ex, s.centre.y - ey};
  s.upper = {s.centre.x + ex, s.centre.y + ey};
  return s;
}

bool WorldShape::Contains(Vector2 point) const {
  const Vector2 d = point - centre;
  if (circle) return Vector2::Dot(d, d) <= radius * radius;
  return std::fabs(Vector2::Dot(d, axis)) <= halfSize.x && std::fabs(Vector2::Dot(d, AxisY(*this))) <= halfSize.y;
}

bool WorldShape::Overlaps(const WorldShape& other) const {
  if (circle && other.circle) {
    const Vector2 d = other.centre - centre;
    const float r = radius + other.radius;
    return Vector2::Dot(d, d) <= r * r;
  }
  if (circle) return CircleBox(*this, other);
  // Swapped, since CircleBox takes the circle first.
  if (other.circle) return CircleBox(other, *this);
  return BoxBox(*this, other);
}

}  // namespace qv
