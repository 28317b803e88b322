/*
 * Static calls forward to the one PhysicsWorld, which the first call creates and registers with
 * the engine.
 */
#include "platform/physics/Physics2D.h"

#include "platform/physics/PhysicsWorld.h"

namespace qv {

void Physics2D::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
  PhysicsWorld::Get().IgnoreLayerCollision(layerA, layerB, ignore);
}

// With no list to fill, the search stops at its first hit.
Collider2D* Physics2D::OverlapPoint(Vector2 point) { return PhysicsWorld::Get().OverlapPoint(point, nullptr); }

std::vector<Collider2D*> Physics2D::OverlapPointAll(Vector2 point) {
  std::vector<Collider2D*> all;
  // Passing the list keeps the search going past the first hit.
  PhysicsWorld::Get().OverlapPoint(point, &all);
  return all;
}

std::vector<Collider2D*> Physics2D::OverlapCircleAll(Vector2 centre, float radius, uint32_t layerMask) {
  return PhysicsWorld::Get().OverlapCircleAll(centre, radius, layerMask);
}

}  // namespace qv
