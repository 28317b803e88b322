/*
 * Registers the box collider under its name and computes its scaled outline.
 */
#include "platform/physics/BoxCollider2D.h"

#include <cmath>

namespace qv {

static const RegisterComponent<BoxCollider2D> registered("BoxCollider2D");

Collider2D::Shape BoxCollider2D::Outline(Vector2 worldScale) const {
  // Negative scale mirrors the centre, never the size: width 2 at scale -3 gives half-width 3.
  return {.circle = false,
          .centre = {offset.x * worldScale.x, offset.y * worldScale.y},
          .halfSize = {std::fabs(size.x * worldScale.x) / 2, std::fabs(size.y * worldScale.y) / 2},
          .radius = 0};
}

}  // namespace qv
