#include "player/PlayerGun.h"

#include <cmath>

#include "platform/core/Time.h"
#include "player/BulletBehavior.h"
#include "player/Player.h"
#include "pool/ObjectPoolExtensions.h"

void PlayerGun::OnEnable() {
  if (qv::Time::timeScale() != 0 && FXSound::THIS) (FXSound::THIS.get()->*sound_)();
}

void PlayerGun::Start() { gameManager = qv::FindComponent<GameManagerBehavior>("GameManager"); }

// A volley is due when more than `fireRate` seconds of scaled time have passed since the last one
// and the run goes on (a missing battle manager fires nothing).
void PlayerGun::Update() {
  if (qv::Time::time() - lastShotTime <= fireRate) return;
  if (!gameManager || gameManager->gameOver) return;
  Shoot();
  lastShotTime = qv::Time::time();
}

int PlayerGun::GunLevel() const {
  const ::Player* player = Player ? Player->GetComponent<::Player>() : nullptr;
  return player ? player->valuegun : 0;
}

void PlayerGun::MakeBullet(qv::GameObject* prefab, qv::Vector3 start, qv::Vector3 target, bool turned) {
  qv::GameObject* bullet = ObjectPoolExtensions::Spawn(prefab, start);
  if (!bullet) return;
  if (auto* flight = bullet->GetComponent<BulletBehavior>()) {
    flight->startPosition = start;
    flight->targetPosition = target;
  }
  if (turned) bullet->transform()->Rotate(FlightRotation(start, target));
}

float PlayerGun::FlightRotation(qv::Vector3 start, qv::Vector3 target) {
  const float theta = std::atan2(target.y - start.y, target.x - start.x) * 180.0f / 3.1415927f;
  return theta - 90.0f;
}
