#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Math.h"

namespace qv {

class Collider2D;

// The trigger physics seen from the game: which layers touch, and what lies at a point.
// Queries see the colliders as they were placed for the last physics step.
class Physics2D {
 public:
  static constexpr int kLayerCount = 32;
  static constexpr Vector2 gravity{0, -9.81f};

  // Every layer touches every layer until told otherwise, and again after Engine::Reset; layers
  // outside 0..31 count as 0.
  static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);

  // Any collider containing the point, or null.
  static Collider2D* OverlapPoint(Vector2 point);
  static std::vector<Collider2D*> OverlapPointAll(Vector2 point);
  // The colliders within the circle whose objects are on a layer of `layerMask` (bit n: layer n).
  static std::vector<Collider2D*> OverlapCircleAll(Vector2 centre, float radius, uint32_t layerMask = kAllLayers);
  static constexpr uint32_t kAllLayers = ~0u;
};

}  // namespace qv
