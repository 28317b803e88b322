/*
 * Moves the object toward endPosition without overshooting and, in the frame it arrives, places it
 * at startPotion instead.
 */
#include "menus/MapMove.h"

#include "platform/core/Time.h"

static const qv::RegisterComponent<MapMove> registered("MapMove");

void MapMove::Update() {
  qv::Transform* t = transform();
  const qv::Vector3 moved = qv::Vector3::MoveTowards(t->position(), endPosition, speed * qv::Time::deltaTime());
  t->SetPosition(moved == endPosition ? startPotion : moved);
}
