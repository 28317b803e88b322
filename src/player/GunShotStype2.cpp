#include "player/GunShotStype2.h"

#include "platform/core/Time.h"
#include "player/GunFire.h"
#include "shared/FXSound.h"

static const qv::RegisterComponent<GunShotStype2> registered("GunShotStype2");

void GunShotStype2::Fields(qv::FieldList<GunShotStype2, qv::Component>& f) {
  f.Add("fireRate", &GunShotStype2::fireRate)
      .Add("bulletPrefab", &GunShotStype2::bulletPrefab)
      .Add("Player", &GunShotStype2::Player);
}

void GunShotStype2::OnEnable() {
  if (qv::Time::timeScale() != 0 && FXSound::THIS) FXSound::THIS->Sound_GunStype2();
}

void GunShotStype2::Start() {
  qv::GameObject* manager = qv::GameObject::Find("GameManager");
  gameManager = manager ? manager->GetComponent<GameManagerBehavior>() : nullptr;
}

void GunShotStype2::Update() {
  if (!GunFire::VolleyDue(lastShotTime, fireRate, gameManager)) return;
  Shoot();
  lastShotTime = qv::Time::time();
}

void GunShotStype2::Shoot() {
  // Up to level 5 the volley widens; from level 6 only the interval shrinks.
  static constexpr float kFireRate[13] = {0, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.091f, 0.083f, 0.075f, 0.067f, 0.059f, 0.051f, 0.045f};
  const int level = GunFire::GunLevel(Player);
  if (level < 1 || level > 12) return;
  fireRate = kFireRate[level];
  switch (level) {
    case 1:
      InstantiateBullet(0, 0.6f);
      break;
    case 2:
      InstantiateBullet(0.1f, 0.6f);
      InstantiateBullet(-0.1f, 0.6f);
      break;
    case 3:
      InstantiateBullet(0.2f, 0.5f);
      InstantiateBullet(-0.2f, 0.5f);
      InstantiateBullet(0, 0.6f);
      break;
    case 4:
      InstantiateBullet(0.24f, 0.5f);
      InstantiateBullet(-0.24f, 0.5f);
      InstantiateBullet(0.08f, 0.6f);
      InstantiateBullet(-0.08f, 0.6f);
      break;
    default:  // levels 5 to 12
      InstantiateBullet(0.24f, 0.45f);
      InstantiateBullet(-0.24f, 0.45f);
      InstantiateBullet(0.12f, 0.52f);
      InstantiateBullet(-0.12f, 0.52f);
      InstantiateBullet(0, 0.6f);
      break;
  }
}

void GunShotStype2::InstantiateBullet(float x, float y) {
  const qv::Vector3 ship = Player->transform()->position();
  startPosition = {ship.x + x, ship.y + y, 0};
  endPosition = {ship.x + x, ship.y + 10.5f, 0};
  GunFire::MakeBullet(bulletPrefab.get(), startPosition, endPosition, false);
}
