/*
 * Registers the circle collider under its name and computes its scaled outline.
 */
#include "platform/physics/CircleCollider2D.h"

#include <cmath>

namespace qv {

static const RegisterComponent<CircleCollider2D> registered("CircleCollider2D");

Collider2D::Shape CircleCollider2D::Outline(Vector2 worldScale) const {
  // Uneven scale keeps it a circle: radius 0.5 at scale (-3, 2) becomes 1.5.
  const float scale = std::max(std::fabs(worldScale.x), std::fabs(worldScale.y));
  return {.circle = true,
          .centre = {offset.x * worldScale.x, offset.y * worldScale.y},
          .halfSize = {},
          .radius = std::fabs(radius) * scale};
}

}  // namespace qv
