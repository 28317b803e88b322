#include "enemies/BulletEnemy.h"

#include "enemies/ShipHit.h"
#include "platform/anim/ParticleSystem.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider2D.h"
#include "pool/ObjectPoolExtensions.h"

using qv::Vector3;

static const qv::RegisterComponent<BulletEnemy> registered("BulletEnemy");

void BulletEnemy::Fields(qv::FieldList<BulletEnemy, qv::Component>& f) {
  f.Add("speed", &BulletEnemy::speed)
      .Add("startPosition", &BulletEnemy::startPosition)
      .Add("targetPosition", &BulletEnemy::targetPosition)
      .Add("EF_PlayerDie", &BulletEnemy::EF_PlayerDie)
      .Add("Prefab_BulletDestroy", &BulletEnemy::Prefab_BulletDestroy)
      .Add("distance", &BulletEnemy::distance)
      .Add("startTime", &BulletEnemy::startTime);
}

void BulletEnemy::Awake() {
  gameManager = qv::FindComponent<GameManagerBehavior>("GameManager");
}

// The spawner writes the flight right after the spawn, so it is read here.
void BulletEnemy::Start() {
  startTime = qv::Time::time();
  distance = Vector3::Distance(startPosition, targetPosition);
}

void BulletEnemy::Update() {
  // A flight of no length is over at once.
  const float s = distance > 0 ? (qv::Time::time() - startTime) * speed / distance : 1.0f;
  // Lands on the target itself: start + (target - start) need not give the target to the last bit,
  // and a bullet short of it by a rounding would never go.
  const Vector3 p = s >= 1 ? targetPosition : Vector3::Lerp(startPosition, targetPosition, s);
  transform()->SetPosition(p);
  if (p == targetPosition || p.y < -5.5f || p.x < -3.4f || p.x > 3.4f) ObjectPoolExtensions::Recycle(gameObject());
}

void BulletEnemy::OnTriggerEnter2D(qv::Collider2D& other) {
  if (!other.gameObject()->CompareTag("Player")) return;
  if (gameManager && gameManager->gameOver) return;
  if (!ShipHit::TakeShield(other)) ShipHit::Kill(other, gameManager.get(), EF_PlayerDie.get(), true);
  ObjectPoolExtensions::Recycle(gameObject());
  ShipHit::Vibrate();
}

void BulletEnemy::PlayParticle() {
  qv::GameObject* burst = ObjectPoolExtensions::Spawn(Prefab_BulletDestroy.get());
  if (!burst) return;
  burst->transform()->SetPosition(targetPosition);
  auto* particles = burst->GetComponent<qv::ParticleSystem>();
  if (particles && particles->isStopped()) ObjectPoolExtensions::Recycle(burst);
}
