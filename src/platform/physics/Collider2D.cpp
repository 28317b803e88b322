/*
 * Ties a collider's life to the physics world: waking attaches it to a body, enabling and
 * disabling add and remove its fixture, and destruction detaches the body.
 */
#include "platform/physics/Collider2D.h"

#include "platform/core/GameObject.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody2D.h"

namespace qv {

Rigidbody2D* Collider2D::attachedRigidbody() const { return GetComponentInParent<Rigidbody2D>(); }

Collider2D::Shape Collider2D::ShapeAt(Vector2 worldScale) const {
  // The casts are unchecked, so the flag given to the constructor must match the derived class.
  return circle_ ? static_cast<const CircleCollider2D*>(this)->Outline(worldScale)
                 : static_cast<const BoxCollider2D*>(this)->Outline(worldScale);
}

void Collider2D::Awake() { body_ = &PhysicsWorld::Get().Attach(*gameObject()); }

void Collider2D::OnEnable() { PhysicsWorld::Get().AddFixture(*this); }

void Collider2D::OnDisable() { PhysicsWorld::Get().RemoveFixture(*this); }

void Collider2D::OnDestroy() {
  // Dereferences body_, so Awake must have run.
  PhysicsWorld::Get().Detach(*body_);
  body_ = nullptr;
}

}  // namespace qv
