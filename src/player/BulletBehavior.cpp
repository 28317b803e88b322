#include "player/BulletBehavior.h"

#include "bosses/HealthBar.h"
#include "bosses/HitFlash.h"
#include "enemies/KillBurst.h"
#include "enemies/MoveEnemy.h"
#include "enemies/RandomBulletEnemy.h"
#include "platform/anim/Animator.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/SpriteRenderer.h"
#include "pool/ObjectPoolExtensions.h"
#include "shared/FXSound.h"

static const qv::RegisterComponent<BulletBehavior> registered("BulletBehavior");

void BulletBehavior::Fields(qv::FieldList<BulletBehavior, qv::Component>& f) {
  f.Add("speed", &BulletBehavior::speed)
      .Add("damage", &BulletBehavior::damage)
      .Add("startPosition", &BulletBehavior::startPosition)
      .Add("targetPosition", &BulletBehavior::targetPosition)
      .Add("BossDie_EF", &BulletBehavior::BossDie_EF)
      .Add("CoinPrefab", &BulletBehavior::CoinPrefab)
      .Add("CloverPrefab", &BulletBehavior::CloverPrefab);
}

// A bullet made right on an enemy touches it in the next physics step, before its Start: the hit
// needs the manager and the lucky number already.
void BulletBehavior::Awake() { gameManager = qv::FindComponent<GameManagerBehavior>("GameManager"); }

// Drawn at every spawn, where a new bullet's Awake drew it: a pooled bullet draws as a new one.
void BulletBehavior::OnEnable() { RandomCheckLucky = qv::Random::Range(20, 30); }

// The gun writes the flight right after the spawn, so it is read here.
void BulletBehavior::Start() {
  startTime = qv::Time::time();
  distance = qv::Vector3::Distance(startPosition, targetPosition);
}

void BulletBehavior::Update() {
  // A flight of no length has arrived at once.
  const float s = distance > 0 ? (qv::Time::time() - startTime) * speed / distance : 1.0f;
  const qv::Vector3 position = qv::Vector3::Lerp(startPosition, targetPosition, s);
  transform()->SetPosition(position);
  if (position == targetPosition || position.y > 5.1f || position.x < -3.4f || position.x > 3.4f)
    ObjectPoolExtensions::Recycle(gameObject());
}

void BulletBehavior::OnTriggerEnter2D(qv::Collider2D& other) {
  if (!gameManager || gameManager->gameOver) return;
  // A bullet already used up, or a body already taken out of play, stays in the physics until the
  // end of the frame: neither may count a second hit or a second kill.
  if (gameObject()->destroyQueued() || other.gameObject()->destroyQueued()) return;
  if (other.CompareTag("enemy")) {
    HitEnemy(other);
  } else if (other.CompareTag("boss")) {
    HitBoss(other);
  }
}

void BulletBehavior::HitEnemy(qv::Collider2D& enemy) {
  auto* body = enemy.GetComponent<MoveEnemy>();
  if (!body) return;
  body->Heath -= damage;
  if (auto* animator = enemy.GetComponentInChildren<qv::Animator>()) animator->SetTrigger("Hit");
  if (body->Heath <= 0) {
    if (gameManager->Checklucky() == RandomCheckLucky) {
      gameManager->SetChecklucky(0);
      Throw(CloverPrefab.get(), 0);
    }
    body->ScoreAdd();
    const qv::Vector3 where = enemy.transform()->position();
    if (auto* drops = qv::FindComponent<RandomBulletEnemy>("ChickenHouse")) drops->RandonItem(where);
    const int kind = body->ChickenValue;
    if (auto* burst = enemy.GetComponent<KillBurst>()) burst->Burst();
    ObjectPoolExtensions::Recycle(&enemy);
    Throw(CoinPrefab.get(), -1);
    // Which cry sounds is drawn only while there is an effect player.
    if (FXSound::THIS) {
      if (kind == 1) {
        FXSound::PlayOnce(&FXSound::ChickenDie, qv::Random::Range(0, 3));
      } else if (kind == 2) {
        FXSound::PlayOnce(&FXSound::StoneDestruction);
      }
    }
  }
  ObjectPoolExtensions::Recycle(gameObject());
}

void BulletBehavior::HitBoss(qv::Collider2D& boss) {
  auto* body = boss.GetComponent<MoveEnemy>();
  if (!body) return;
  body->Heath -= damage;
  if (HealthBar::instance) HealthBar::instance->currentHealth -= damage;
  // Not the "Hit" trigger, which a boss does not get: a flash of its own, looks only.
  if (auto* flash = boss.GetComponent<HitFlash>()) flash->Flash();
  if (body->Heath <= 0) {
    const int coins = qv::Random::Range(10, 20);
    for (int i = 0; i < coins; ++i) Throw(CoinPrefab.get(), 0);
    body->ScoreAdd();
    const qv::Vector3 where = boss.transform()->position();
    ObjectPoolExtensions::Recycle(&boss);
    ObjectPoolExtensions::Spawn(BossDie_EF.get(), where);
    if (FXSound::THIS) FXSound::PlayOnce(&FXSound::BossDie, qv::Random::Range(0, 4));
    // The bar is its fill and its frame, both tagged: the frame goes with the fill.
    for (qv::GameObject* bar : qv::GameObject::FindGameObjectsWithTag("heathboss"))
      if (auto* picture = bar->GetComponent<qv::SpriteRenderer>()) picture->SetEnabled(false);
  }
  ObjectPoolExtensions::Recycle(gameObject());
}

void BulletBehavior::Throw(qv::GameObject* prefab, float vx) const {
  qv::GameObject* thrown = ObjectPoolExtensions::Spawn(prefab, transform()->position());
  const float vy = qv::Random::Range(0.0f, 2.0f);
  if (auto* body = thrown ? thrown->GetComponent<qv::Rigidbody2D>() : nullptr) body->SetVelocity({vx, vy});
}
