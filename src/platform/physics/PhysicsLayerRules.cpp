/*
 * On waking, rewrites the ignore table shared by the whole world, so a later instance replaces an
 * earlier one's pairs.
 */
#include "platform/physics/PhysicsLayerRules.h"

#include "platform/physics/Physics2D.h"

namespace qv {

static const RegisterComponent<PhysicsLayerRules> registered("PhysicsLayerRules");

void PhysicsLayerRules::Awake() {
  // Starting b at a suffices, since each call sets both directions.
  for (int a = 0; a < Physics2D::kLayerCount; ++a)
    for (int b = a; b < Physics2D::kLayerCount; ++b) Physics2D::IgnoreLayerCollision(a, b, false);
  for (const Pair& p : ignore) Physics2D::IgnoreLayerCollision(p.a, p.b, true);
}

}  // namespace qv
