/*
 * Takes a coin to the counter in one of two ways. OnEnable sends a moveSpecial coin off at once
 * with its collider disabled; another coin waits for the ship's touch, which starts Count and Fly
 * side by side, one to credit and recycle the coin, the other to move it.
 */
#include "enemies/CoinController.h"

#include "battle/GameManagerBehavior.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/physics/CircleCollider2D.h"
#include "pool/ObjectPoolExtensions.h"
#include "shared/FXSound.h"

static const qv::RegisterComponent<CoinController> registered("CoinController");

void CoinController::Fields(qv::FieldList<CoinController, qv::Component>& f) {
  f.Add("moveSpecial", &CoinController::moveSpecial)
      .Add("EF_TakeItem", &CoinController::EF_TakeItem)
      .Add("timeDelay", &CoinController::timeDelay);
}

void CoinController::Awake() { collider_ = GetComponentInChildren<qv::CircleCollider2D>(true); }

void CoinController::ShowTrail(bool shown) {
  if (transform()->childCount() > 0) transform()->GetChild(0)->gameObject()->SetActive(shown);
}

void CoinController::OnEnable() {
  endCoinPositon = qv::GameObject::FindWithTag("Finish");
  // A coin used before may still show the trail of its last flight.
  ShowTrail(false);
  if (moveSpecial) {
    if (collider_) collider_->SetEnabled(false);
    ShowTrail(true);
    StartCoroutine(Fly());
  } else if (collider_) {
    collider_->SetEnabled(true);
  }
}

void CoinController::OnTriggerEnter2D(qv::Collider2D& other) {
  if (other.tag() != "Player") return;
  // Counted once: a second touch on the way to the counter would count and sound again.
  if (collider_) collider_->SetEnabled(false);
  ShowTrail(true);
  StartCoroutine(Count());
  StartCoroutine(Fly());
  ObjectPoolExtensions::Spawn(EF_TakeItem.get(), other.transform()->position());
  FXSound::PlayOnce(&FXSound::coinPickup, qv::Random::Range(0, 2));
}

qv::Routine CoinController::Count() {
  // Credited before the wait, so the coin counts even if its object goes before timeDelay is over.
  GameManagerBehavior::CoinsEarn += 1;
  co_await qv::WaitForSeconds(timeDelay);
  ObjectPoolExtensions::Recycle(gameObject());
}

qv::Routine CoinController::Fly() {
  if (!endCoinPositon) co_return;
  float t = 0;
  while (true) {
    t += qv::Time::deltaTime();
    if (endCoinPositon) {
      const qv::Vector3 position = transform()->position();
      // t is applied to the way still left, so the coin gathers pace: with steps of 0.1 s it
      // covers 10%, then 20% of the remaining 90%, 28% in all.
      transform()->SetPosition(position + (endCoinPositon->transform()->position() - position) * t);
    }
    co_await qv::WaitForFixedUpdate{};
    if (t >= 1) break;
  }
  // Unless the flag is set again, this object's next activation waits for the ship's touch.
  moveSpecial = false;
  gameObject()->SetActive(false);
}
