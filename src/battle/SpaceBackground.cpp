/*
 * Turns the battle manager's level number into one sprite and puts it on the nebula tiles, once,
 * in Awake.
 */
#include "battle/SpaceBackground.h"

#include <algorithm>

#include "battle/GameManagerBehavior.h"
#include "platform/render/SpriteRenderer.h"

static const qv::RegisterComponent<SpaceBackground> registered("SpaceBackground");

int SpaceBackground::LookFor(int level) const {
  const int count = static_cast<int>(looks.size());
  if (count == 0) return -1;
  if (level < 0) return count - 1;
  // Endless keeps the last look to itself once there are two or more.
  const int levelLooks = count > 1 ? count - 1 : 1;
  // With 4 looks and 5 levels per look, level 6 gives 5 / 5 = 1, and level 16 gives 3 % 3 = 0, the
  // first look again. The inner max keeps a levelsPerLook of 0 from dividing by zero.
  return (std::max(level - 1, 0) / std::max(levelsPerLook, 1)) % levelLooks;
}

void SpaceBackground::Awake() {
  const auto* battle = qv::FindComponent<GameManagerBehavior>("GameManager");
  const int look = LookFor(battle ? battle->scenesValue : 1);
  if (look < 0) return;
  for (const auto& tile : nebula)
    if (tile) tile->sprite = looks[static_cast<size_t>(look)];
}
