#pragma once

#include "platform/physics/Collider2D.h"

namespace qv {

// A rectangle that turns with its object; the size is scaled by the object's world scale. A new
// size takes effect at the next physics step.
class BoxCollider2D final : public Collider2D {
 public:
  BoxCollider2D() : Collider2D(false) {}

  Vector2 size{1, 1};

  static void Fields(FieldList<BoxCollider2D, Component>& f) {
    f.Add<Vector2>("offset", &BoxCollider2D::offset).Add("size", &BoxCollider2D::size);
  }

 private:
  friend class Collider2D;
  Shape Outline(Vector2 worldScale) const;
};

}  // namespace qv
