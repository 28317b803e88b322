/*
 * Stateless helpers for one gun frame: a caller asks whether a volley is due, reads the ship's
 * level, then makes its bullets one at a time. The last shot time stays with the caller, which
 * must advance it itself.
 */
#include "player/GunFire.h"

#include <cmath>

#include "platform/core/Time.h"
#include "player/BulletBehavior.h"
#include "player/Player.h"
#include "pool/ObjectPoolExtensions.h"

namespace GunFire {

bool VolleyDue(float lastShotTime, float fireRate, const qv::Ref<GameManagerBehavior>& gameManager) {
  if (qv::Time::time() - lastShotTime <= fireRate) return false;
  return gameManager && !gameManager->gameOver;
}

int GunLevel(const qv::Ref<qv::GameObject>& ship) {
  const Player* player = ship ? ship->GetComponent<Player>() : nullptr;
  return player ? player->valuegun : 0;
}

void MakeBullet(qv::GameObject* prefab, qv::Vector3 start, qv::Vector3 target, bool turned) {
  qv::GameObject* bullet = ObjectPoolExtensions::Spawn(prefab, start);
  if (!bullet) return;
  if (auto* flight = bullet->GetComponent<BulletBehavior>()) {
    // Written after Spawn has returned, so the bullet's Start can use them but its OnEnable
    // cannot.
    flight->startPosition = start;
    flight->targetPosition = target;
  }
  if (turned) bullet->transform()->Rotate(FlightRotation(start, target));
}

float FlightRotation(qv::Vector3 start, qv::Vector3 target) {
  // atan2 measures from the positive x axis: a target equally far right and up gives 45 - 90 =
  // -45.
  const float theta = std::atan2(target.y - start.y, target.x - start.x) * 180.0f / 3.1415927f;
  return theta - 90.0f;
}

}  // namespace GunFire
