#pragma once

#include "battle/GameManagerBehavior.h"
#include "platform/core/GameObject.h"

// The style-2 gun: plasma balls flying straight up, wider up to level 5 and faster after it (each
// volley sets the interval of its level).
class GunShotStype2 : public qv::Component {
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

  static void Fields(qv::FieldList<GunShotStype2, qv::Component>& f);

 private:
  void Shoot();
  void InstantiateBullet(float x, float y);
};
