#pragma once

#include "player/PlayerGun.h"

// The style-2 gun: plasma balls flying straight up, wider up to level 5 and faster after it (each
// volley sets the interval of its level).
class GunShotStype2 : public PlayerGun {
 public:
  qv::Ref<qv::GameObject> bulletPrefab;

  GunShotStype2() : PlayerGun(&FXSound::Sound_GunStype2) {}

  static void Fields(qv::FieldList<GunShotStype2, qv::Component>& f) {
    GunFields(f, &GunShotStype2::bulletPrefab);
  }

 private:
  void Shoot() override;
  void InstantiateBullet(float x, float y);
};
