#pragma once

#include "battle/GameManagerBehavior.h"
#include "platform/core/GameObject.h"

// What the three gun styles share: when a volley is due, the ship's level, and how one bullet is
// made.
namespace GunFire {

// The guns' per-frame rule: a volley is due when more than `fireRate` seconds of scaled time have
// passed since `lastShotTime` and the run goes on (a missing battle manager fires nothing). The
// caller fires and moves `lastShotTime` to now.
bool VolleyDue(float lastShotTime, float fireRate, const qv::Ref<GameManagerBehavior>& gameManager);

// The gun level `valuegun` of the ship object, or 0 (no volley) without a ship.
int GunLevel(const qv::Ref<qv::GameObject>& ship);

// Spawns `prefab` through the pool at `start` and hands it its flight. A turned bullet points along
// its flight; the others keep no rotation.
void MakeBullet(qv::GameObject* prefab, qv::Vector3 start, qv::Vector3 target, bool turned);

// The rotation that points a bullet from `start` towards `target`: the flight's angle less 90
// degrees (0 is straight up).
float FlightRotation(qv::Vector3 start, qv::Vector3 target);

}  // namespace GunFire
