#include "player/GunShotStype3.h"

#include "platform/core/Time.h"
#include "player/GunFire.h"
#include "shared/FXSound.h"

static const qv::RegisterComponent<GunShotStype3> registered("GunShotStype3");

void GunShotStype3::Fields(qv::FieldList<GunShotStype3, qv::Component>& f) {
  f.Add("fireRate", &GunShotStype3::fireRate)
      .Add("bulletPrefab", &GunShotStype3::bulletPrefab)
      .Add("Player", &GunShotStype3::Player);
}

void GunShotStype3::OnEnable() {
  if (qv::Time::timeScale() != 0 && FXSound::THIS) FXSound::THIS->Sound_GunStype3();
}

void GunShotStype3::Start() {
  qv::GameObject* manager = qv::GameObject::Find("GameManager");
  gameManager = manager ? manager->GetComponent<GameManagerBehavior>() : nullptr;
}

void GunShotStype3::Update() {
  if (!GunFire::VolleyDue(lastShotTime, fireRate, gameManager)) return;
  Shoot();
  lastShotTime = qv::Time::time();
}

void GunShotStype3::Shoot() {
  // Per level: the template of the side pair (-1: none) and of the centre bullet. From level 3
  // the level only chooses stronger templates.
  struct Volley {
    int side;
    int centre;
  };
  static constexpr Volley kVolleys[13] = {{-1, -1}, {-1, 0}, {-1, 1}, {0, 0}, {0, 1}, {0, 2}, {1, 1},
                                          {1, 2},   {1, 3},  {2, 2},  {2, 3}, {3, 2}, {3, 3}};
  const int level = GunFire::GunLevel(Player);
  if (level < 1 || level > 12) return;
  const Volley v = kVolleys[level];
  if (v.side >= 0) {
    InstantiateBulletRotate(1.2f, 0.6f, 0.27f, v.side);
    InstantiateBulletRotate(-1.2f, 0.6f, -0.27f, v.side);
  }
  InstantiateBullet(0.6f, v.centre);
}

void GunShotStype3::InstantiateBullet(float y, int k) {
  const qv::Vector3 ship = Player->transform()->position();
  startPosition = {ship.x, ship.y + y, 0};
  endPosition = {ship.x, ship.y + 10.5f, 0};
  if (k < static_cast<int>(bulletPrefab.size())) GunFire::MakeBullet(bulletPrefab[k].get(), startPosition, endPosition, false);
}

void GunShotStype3::InstantiateBulletRotate(float x, float y, float z, int k) {
  const qv::Vector3 ship = Player->transform()->position();
  startPosition = {ship.x + z, ship.y + y, 0};
  endPosition = {ship.x + x, ship.y + 10.5f, 0};
  if (k < static_cast<int>(bulletPrefab.size())) GunFire::MakeBullet(bulletPrefab[k].get(), startPosition, endPosition, true);
}
