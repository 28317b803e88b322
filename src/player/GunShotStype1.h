#pragma once

#include "battle/GameManagerBehavior.h"
#include "platform/core/GameObject.h"

// The style-1 gun: thin lasers that fan out wider with every level. Fires while its object is
// shown and the run goes on.
class GunShotStype1 : public qv::Component {
 public:
  float fireRate = 0;
  float lastShotTime = 0;
  qv::Ref<qv::GameObject> bulletPrefab;
  qv::Ref<qv::GameObject> Player;  // the ship: origin of every bullet, and its gun level
  qv::Ref<GameManagerBehavior> gameManager;
  qv::Vector3 startPosition;
  qv::Vector3 endPosition;

  void OnEnable() override;
  void Start() override;
  void Update() override;

  static void Fields(qv::FieldList<GunShotStype1, qv::Component>& f);

 private:
  void Shoot();
  void InstantiateBullet(float x, float y);
  // x offsets the target, z the start.
  void InstantiateBulletRotate(float x, float y, float z);
};
