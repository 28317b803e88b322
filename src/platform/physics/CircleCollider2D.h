#pragma once

#include "platform/physics/Collider2D.h"

namespace qv {

// A circle; the radius grows with the larger of the object's world scale x and y. A new radius
// takes effect at the next physics step.
class CircleCollider2D final : public Collider2D {
 public:
  CircleCollider2D() : Collider2D(true) {}

  float radius = 0.5f;

  static void Fields(FieldList<CircleCollider2D, Component>& f) {
    f.Add<Vector2>("offset", &CircleCollider2D::offset).Add("radius", &CircleCollider2D::radius);
  }

 private:
  friend class Collider2D;
  Shape Outline(Vector2 worldScale) const;
};

}  // namespace qv
