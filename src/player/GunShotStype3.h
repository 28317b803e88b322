#pragma once

#include <vector>

#include "battle/GameManagerBehavior.h"
#include "platform/core/GameObject.h"

// The style-3 gun: a centre bullet and, from level 3, a side pair spreading outwards; the level
// chooses which of the four bullet templates (of rising damage) each volley uses.
class GunShotStype3 : public qv::Component {
 public:
  float fireRate = 0;
  float lastShotTime = 0;
  std::vector<qv::Ref<qv::GameObject>> bulletPrefab;  // entries 0 to 3
  qv::Ref<qv::GameObject> Player;                     // the ship: origin of every bullet, and its gun level
  qv::Ref<GameManagerBehavior> gameManager;
  qv::Vector3 startPosition;
  qv::Vector3 endPosition;

  void OnEnable() override;
  void Start() override;
  void Update() override;

  static void Fields(qv::FieldList<GunShotStype3, qv::Component>& f);

 private:
  void Shoot();
  void InstantiateBullet(float y, int k);
  // x offsets the target, z the start.
  void InstantiateBulletRotate(float x, float y, float z, int k);
};
