#pragma once

#include <vector>

#include "player/PlayerGun.h"

// The style-3 gun: a centre bullet and, from level 3, a side pair spreading outwards; the level
// chooses which of the four bullet templates (of rising damage) each volley uses.
class GunShotStype3 : public PlayerGun {
 public:
  std::vector<qv::Ref<qv::GameObject>> bulletPrefab;  // entries 0 to 3

  GunShotStype3() : PlayerGun(&FXSound::Sound_GunStype3) {}

  static void Fields(qv::FieldList<GunShotStype3, qv::Component>& f) {
    GunFields(f, &GunShotStype3::bulletPrefab);
  }

 private:
  void Shoot() override;
  void InstantiateBullet(float y, int k);
  // x offsets the target, z the start.
  void InstantiateBulletRotate(float x, float y, float z, int k);
};
