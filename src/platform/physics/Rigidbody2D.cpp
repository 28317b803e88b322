/*
 * Gives an object a velocity through the body it shares with its colliders: Awake attaches,
 * enabling and disabling decide whether steps move it, OnDestroy detaches.
 */
#include "platform/physics/Rigidbody2D.h"

#include "platform/core/GameObject.h"
#include "platform/physics/PhysicsWorld.h"

namespace qv {

static const RegisterComponent<Rigidbody2D> registered("Rigidbody2D");

Vector2 Rigidbody2D::velocity() const { return velocity_; }

void Rigidbody2D::SetVelocity(Vector2 velocity) { velocity_ = velocity; }

void Rigidbody2D::ResetAsCopyOf(const Component& original) {
  Component::ResetAsCopyOf(original);
  velocity_ = {};
}

void Rigidbody2D::Awake() {
  body_ = &PhysicsWorld::Get().Attach(*gameObject());
  body_->rigidbody = this;
}

void Rigidbody2D::OnEnable() { PhysicsWorld::Get().SetRigidbodyLive(*this, true); }

void Rigidbody2D::OnDisable() { PhysicsWorld::Get().SetRigidbodyLive(*this, false); }

void Rigidbody2D::OnDestroy() {
  // A rigidbody that woke later on the same object may hold this slot; leave it then.
  if (body_->rigidbody == this) body_->rigidbody = nullptr;
  // Frees the body if this was its last user.
  PhysicsWorld::Get().Detach(*body_);
  body_ = nullptr;
}

}  // namespace qv
