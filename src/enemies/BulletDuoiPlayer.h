#pragma once

#include "battle/GameManagerBehavior.h"
#include "platform/core/GameObject.h"

namespace qv {
class Collider2D;
}

// The homing bullet: steers at the ship every frame, its up direction towards it, until its life
// time runs out. Takes the ship's shield or destroys the ship.
class BulletDuoiPlayer : public qv::Component {
 public:
  qv::Vector3 endPosition;  // the ship, refreshed every frame
  float speed = 3;
  float timeDieBullet = 0;  // life time, seconds of scaled time
  float timeCount = 0;
  qv::Ref<qv::GameObject> EF_PlayerDie;
  qv::Ref<GameManagerBehavior> gameManager;

  void Awake() override;
  void Update() override;
  void OnTriggerEnter2D(qv::Collider2D& other) override;

  static void Fields(qv::FieldList<BulletDuoiPlayer, qv::Component>& f);
};
