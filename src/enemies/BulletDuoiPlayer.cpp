/*
 * Moves the bullet by at most speed times the frame time towards the ship's present position, and
 * recycles it when timeCount reaches timeDieBullet or when it strikes the ship. The life time is
 * counted before the ship is looked up, so without a ship the bullet hangs still but still
 * expires.
 */
#include "enemies/BulletDuoiPlayer.h"

#include <cmath>

#include "enemies/ShipHit.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider2D.h"
#include "pool/ObjectPoolExtensions.h"

using qv::Vector3;

static const qv::RegisterComponent<BulletDuoiPlayer> registered("BulletDuoiPlayer");

void BulletDuoiPlayer::Fields(qv::FieldList<BulletDuoiPlayer, qv::Component>& f) {
  f.Add("endPosition", &BulletDuoiPlayer::endPosition)
      .Add("speed", &BulletDuoiPlayer::speed)
      .Add("timeDieBullet", &BulletDuoiPlayer::timeDieBullet)
      .Add("timeCount", &BulletDuoiPlayer::timeCount)
      .Add("EF_PlayerDie", &BulletDuoiPlayer::EF_PlayerDie);
}

void BulletDuoiPlayer::Awake() {
  gameManager = qv::FindComponent<GameManagerBehavior>("GameManager");
}

void BulletDuoiPlayer::Update() {
  const float dt = qv::Time::deltaTime();
  timeCount += dt;
  if (timeCount >= timeDieBullet) {
    ObjectPoolExtensions::Recycle(gameObject());
    return;
  }
  qv::GameObject* ship = qv::GameObject::Find("Player");
  if (!ship) return;
  endPosition = ship->transform()->position();
  qv::Transform* t = transform();
  const Vector3 p = Vector3::MoveTowards(t->position(), endPosition, speed * dt);
  t->SetPosition(p);
  const Vector3 d = endPosition - p;
  // atan2 measures from the x axis, while the bullet points up at zero rotation, hence the 90: a
  // ship straight below gives -90 - 90 = -180, pointing down.
  t->SetRotation(std::atan2(d.y, d.x) * qv::Mathf::Rad2Deg - 90);
}

// Unlike the straight bullet it leaves the effect channel playing under the death sound.
void BulletDuoiPlayer::OnTriggerEnter2D(qv::Collider2D& other) {
  if (!other.gameObject()->CompareTag("Player")) return;
  // After game over the touch is ignored altogether, and the bullet flies on.
  if (gameManager && gameManager->gameOver) return;
  if (!ShipHit::TakeShield(other)) ShipHit::Kill(other, gameManager.get(), EF_PlayerDie.get(), false);
  ObjectPoolExtensions::Recycle(gameObject());
  ShipHit::Vibrate();
}
