#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace qv {

struct PhysicsBody;

// Lets the physics move its object: gravity (scaled by gravityScale) and velocity are integrated
// each physics step and the result is written to the transform. A kinematic body keeps its
// velocity and ignores gravity. Objects without one stay where their transform puts them.
class Rigidbody2D final : public Component {
 public:
  float gravityScale = 1;
  bool isKinematic = false;

  Vector2 velocity() const;
  void SetVelocity(Vector2 velocity);

  static void Fields(FieldList<Rigidbody2D, Component>& f) {
    f.Add("gravityScale", &Rigidbody2D::gravityScale).Add("isKinematic", &Rigidbody2D::isKinematic);
  }

  // A new copy starts at rest.
  void ResetAsCopyOf(const Component& original) override;
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class PhysicsWorld;
  PhysicsBody* body_ = nullptr;
  Vector2 velocity_;
};

}  // namespace qv
