#pragma once

#include "player/PlayerGun.h"

// The style-1 gun: thin lasers that fan out wider with every level.
class GunShotStype1 : public PlayerGun {
 public:
  qv::Ref<qv::GameObject> bulletPrefab;

  GunShotStype1() : PlayerGun(&FXSound::Sound_GunStype1) {}

  static void Fields(qv::FieldList<GunShotStype1, qv::Component>& f) {
    GunFields(f, &GunShotStype1::bulletPrefab);
  }

 private:
  void Shoot() override;
  void InstantiateBullet(float x, float y);
  // x offsets the target, z the start.
  void InstantiateBulletRotate(float x, float y, float z);
};
