#include "player/GunShotStype1.h"

#include "platform/core/Time.h"
#include "player/GunFire.h"
#include "shared/FXSound.h"

static const qv::RegisterComponent<GunShotStype1> registered("GunShotStype1");

void GunShotStype1::Fields(qv::FieldList<GunShotStype1, qv::Component>& f) {
  f.Add("fireRate", &GunShotStype1::fireRate)
      .Add("bulletPrefab", &GunShotStype1::bulletPrefab)
      .Add("Player", &GunShotStype1::Player);
}

void GunShotStype1::OnEnable() {
  if (qv::Time::timeScale() != 0 && FXSound::THIS) FXSound::THIS->Sound_GunStype1();
}

void GunShotStype1::Start() {
  qv::GameObject* manager = qv::GameObject::Find("GameManager");
  gameManager = manager ? manager->GetComponent<GameManagerBehavior>() : nullptr;
}

void GunShotStype1::Update() {
  if (!GunFire::VolleyDue(lastShotTime, fireRate, gameManager)) return;
  Shoot();
  lastShotTime = qv::Time::time();
}

void GunShotStype1::Shoot() {
  switch (GunFire::GunLevel(Player)) {
    case 1:
      InstantiateBullet(0, 0.6f);
      break;
    case 2:
      InstantiateBullet(0.08f, 0.6f);
      InstantiateBullet(-0.08f, 0.6f);
      break;
    case 3:
      InstantiateBullet(0.15f, 0.5f);
      InstantiateBullet(-0.15f, 0.5f);
      InstantiateBullet(0, 0.6f);
      break;
    case 4:
      InstantiateBulletRotate(1.1f, 0.6f, 0);
      InstantiateBulletRotate(-1.1f, 0.6f, 0);
      InstantiateBullet(0, 0.6f);
      break;
    case 5:
      InstantiateBulletRotate(1.8f, 0.6f, 0);
      InstantiateBulletRotate(-1.8f, 0.6f, 0);
      InstantiateBulletRotate(0.6f, 0.6f, 0);
      InstantiateBulletRotate(-0.6f, 0.6f, 0);
      break;
    case 6:
      InstantiateBulletRotate(2.4f, 0.6f, 0);
      InstantiateBulletRotate(-2.4f, 0.6f, 0);
      InstantiateBulletRotate(1.2f, 0.6f, 0);
      InstantiateBulletRotate(-1.2f, 0.6f, 0);
      InstantiateBullet(0, 0.6f);
      break;
    case 7:
      InstantiateBulletRotate(2.4f, 0.6f, 0);
      InstantiateBulletRotate(-2.4f, 0.6f, 0);
      InstantiateBulletRotate(1.2f, 0.6f, 0);
      InstantiateBulletRotate(-1.2f, 0.6f, 0);
      InstantiateBullet(0.1f, 0.6f);
      InstantiateBullet(-0.1f, 0.6f);
      break;
    case 8:
      InstantiateBulletRotate(2.4f, 0.6f, 0);
      InstantiateBulletRotate(-2.4f, 0.6f, 0);
      InstantiateBulletRotate(1.2f, 0.6f, 0);
      InstantiateBulletRotate(-1.2f, 0.6f, 0);
      InstantiateBullet(0.15f, 0.6f);
      InstantiateBullet(-0.15f, 0.6f);
      InstantiateBullet(0, 0.6f);
      break;
    case 9:
      InstantiateBulletRotate(2.4f, 0.6f, 0);
      InstantiateBulletRotate(-2.4f, 0.6f, 0);
      InstantiateBulletRotate(1.283f, 0.6f, 0.083f);
      InstantiateBulletRotate(1.117f, 0.6f, -0.083f);
      InstantiateBulletRotate(-1.283f, 0.6f, -0.083f);
      InstantiateBulletRotate(-1.117f, 0.6f, 0.083f);
      InstantiateBullet(0.08f, 0.6f);
      InstantiateBullet(-0.08f, 0.6f);
      break;
    case 10:
      InstantiateBulletRotate(2.486f, 0.6f, 0.086f);
      InstantiateBulletRotate(2.314f, 0.6f, -0.086f);
      InstantiateBulletRotate(-2.486f, 0.6f, -0.086f);
      InstantiateBulletRotate(-2.314f, 0.6f, 0.086f);
      InstantiateBulletRotate(1.283f, 0.6f, 0.083f);
      InstantiateBulletRotate(1.117f, 0.6f, -0.083f);
      InstantiateBulletRotate(-1.283f, 0.6f, -0.083f);
      InstantiateBulletRotate(-1.117f, 0.6f, 0.083f);
      InstantiateBullet(0.08f, 0.6f);
      InstantiateBullet(-0.08f, 0.6f);
      break;
    case 11:
      InstantiateBulletRotate(3.086f, 0.6f, 0.086f);
      InstantiateBulletRotate(2.914f, 0.6f, -0.086f);
      InstantiateBulletRotate(-3.086f, 0.6f, -0.086f);
      InstantiateBulletRotate(-2.914f, 0.6f, 0.086f);
      InstantiateBulletRotate(1.882f, 0.6f, 0.082f);
      InstantiateBulletRotate(1.718f, 0.6f, -0.082f);
      InstantiateBulletRotate(-1.882f, 0.6f, -0.082f);
      InstantiateBulletRotate(-1.718f, 0.6f, 0.082f);
      InstantiateBulletRotate(0.68f, 0.6f, 0.08f);
      InstantiateBulletRotate(0.52f, 0.6f, -0.08f);
      InstantiateBulletRotate(-0.68f, 0.6f, -0.08f);
      InstantiateBulletRotate(-0.52f, 0.6f, 0.08f);
      break;
    case 12:
      InstantiateBulletRotate(3.689f, 0.6f, 0.089f);
      InstantiateBulletRotate(3.511f, 0.6f, -0.089f);
      InstantiateBulletRotate(-3.689f, 0.6f, -0.089f);
      InstantiateBulletRotate(-3.511f, 0.6f, 0.089f);
      InstantiateBulletRotate(2.486f, 0.6f, 0.086f);
      InstantiateBulletRotate(2.314f, 0.6f, -0.086f);
      InstantiateBulletRotate(-2.486f, 0.6f, -0.086f);
      InstantiateBulletRotate(-2.314f, 0.6f, 0.086f);
      InstantiateBulletRotate(1.283f, 0.6f, 0.083f);
      InstantiateBulletRotate(1.117f, 0.6f, -0.083f);
      InstantiateBulletRotate(-1.283f, 0.6f, -0.083f);
      InstantiateBulletRotate(-1.117f, 0.6f, 0.083f);
      InstantiateBullet(0.08f, 0.6f);
      InstantiateBullet(-0.08f, 0.6f);
      break;
    default:  // no level outside 1 to 12 fires
      break;
  }
}

void GunShotStype1::InstantiateBullet(float x, float y) {
  const qv::Vector3 ship = Player->transform()->position();
  startPosition = {ship.x + x, ship.y + y + 0.1f, 0};
  endPosition = {ship.x + x, ship.y + 10.5f, 0};
  GunFire::MakeBullet(bulletPrefab.get(), startPosition, endPosition, false);
}

void GunShotStype1::InstantiateBulletRotate(float x, float y, float z) {
  const qv::Vector3 ship = Player->transform()->position();
  startPosition = {ship.x + z, ship.y + y + 0.1f, 0};
  endPosition = {ship.x + x, ship.y + 10.5f, 0};
  GunFire::MakeBullet(bulletPrefab.get(), startPosition, endPosition, true);
}
