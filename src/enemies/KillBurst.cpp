/*
 * Spawns the burst at the enemy's position and scales it by the longer drawn side: a 2 by 1 sprite
 * at scale 1.5 gives max(3, 1.5) = 3. Without a sprite the scale is 1.
 */
#include "enemies/KillBurst.h"

#include <algorithm>
#include <cmath>

#include "platform/render/SpriteRenderer.h"
#include "pool/ObjectPoolExtensions.h"

static const qv::RegisterComponent<KillBurst> registered("KillBurst");

void KillBurst::Burst() {
  if (!burst) return;
  float across = 1;
  if (const auto* picture = GetComponent<qv::SpriteRenderer>(); picture && picture->sprite) {
    const qv::Vector3 scale = transform()->lossyScale();
    // Absolute values, because a mirrored body has a negative scale.
    across = std::max(picture->sprite->size().x * std::fabs(scale.x), picture->sprite->size().y * std::fabs(scale.y));
  }
  qv::GameObject* made = ObjectPoolExtensions::Spawn(burst.get(), transform()->position());
  if (made) made->transform()->SetLocalScale({across, across, 1});
}
