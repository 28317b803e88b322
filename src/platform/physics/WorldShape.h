#pragma once

#include "platform/core/Math.h"

namespace qv {

// A collider's outline in world space, as placed for a physics step: a circle, or a box that turns
// with its object. Touching edges count as overlapping.
struct WorldShape {
  bool circle = true;
  Vector2 centre;
  float radius = 0;     // circles
  Vector2 halfSize;     // boxes, along their own axes
  Vector2 axis{1, 0};   // boxes: their x axis in the world (cos, sin of the rotation)
  Vector2 lower, upper; // the bounding box

  // A circle (centre in the body's frame, `turn` = cos and sin of the body's rotation).
  static WorldShape Circle(Vector2 position, Vector2 turn, Vector2 centre, float radius);
  static WorldShape Box(Vector2 position, Vector2 turn, Vector2 centre, Vector2 halfSize);

  bool Contains(Vector2 point) const;
  bool BoundsOverlap(const WorldShape& other) const {
    return lower.x <= other.upper.x && other.lower.x <= upper.x && lower.y <= other.upper.y &&
           other.lower.y <= upper.y;
  }
  bool Overlaps(const WorldShape& other) const;
};

}  // namespace qv
