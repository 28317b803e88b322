#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/physics/WorldShape.h"

namespace qv {

class Rigidbody2D;
struct PhysicsBody;

// A trigger area on its object. Every collider is a trigger: overlapping another one sends
// OnTriggerEnter2D / OnTriggerExit2D to the components of both objects after the physics step.
// The collider follows its object's transform, scaled by its world scale; a disabled collider
// or a hidden object touches nothing.
class Collider2D : public Component {
 public:
  // Centre of the collider in the object's frame (scaled with the object).
  Vector2 offset;

  // The Rigidbody2D that moves this collider's object (on the object or a parent), if any.
  Rigidbody2D* attachedRigidbody() const;
  // A CircleCollider2D; else a BoxCollider2D.
  bool isCircle() const { return circle_; }

  void Awake() final;
  void OnEnable() final;
  void OnDisable() final;
  void OnDestroy() final;

  // The outline in the body's frame for the object's world scale.
  struct Shape {
    bool circle = true;
    Vector2 centre;
    Vector2 halfSize;  // boxes
    float radius = 0;  // circles
    bool operator==(const Shape&) const = default;
  };

 protected:
  // A flag rather than a virtual call tells the two kinds apart: the physics step asks every
  // collider for its shape, and a virtual call would read the component's first cache line too.
  explicit Collider2D(bool circle) : circle_(circle) {}

 private:
  friend class PhysicsWorld;
  Shape ShapeAt(Vector2 worldScale) const;

  // All that the physics step reads and writes of a collider, with `offset` and the shape's size,
  // fits in one cache line: where the step placed it is kept in the pair finder (`proxy_`).
  PhysicsBody* body_ = nullptr;
  bool live_ = false;  // enabled on an active object
  const bool circle_;
  // Non-zero while in the world (from the first physics step after the collider went live): the
  // order colliders came in, which orders their contacts.
  uint64_t serial_ = 0;
  int contacts_ = 0;    // overlapping pairs it is in
  // Its first pair in the physics world's list of the last step, once a removal has linked them.
  uint32_t firstContact_ = 0;
  uint32_t proxy_ = 0;  // its place in the pair finder's list for its layer, while in the world
  Collider2D* nextInBody_ = nullptr;
};

}  // namespace qv
