#pragma once

#include "battle/GameManagerBehavior.h"
#include "platform/core/GameObject.h"

namespace qv {
class Collider2D;
}

// A bullet of the ship: flies straight from its start to its target at constant speed, and is used
// up by its first hit on an enemy or a boss while the run goes on. A hit that kills carries out
// the kill: score, lucky clover, item drop, coins and the death sound.
//
// The flight is set up before the bullet's first frame, at each spawn: a bullet taken again from a
// pool starts again as a new one (the pool runs its Start again).
class BulletBehavior : public qv::Component {
 public:
  float speed = 5.0f;
  int damage = 0;
  qv::Vector3 startPosition;   // written by the gun right after the spawn
  qv::Vector3 targetPosition;  // written by the gun right after the spawn
  qv::Ref<qv::GameObject> BossDie_EF;
  qv::Ref<qv::GameObject> CoinPrefab;
  qv::Ref<qv::GameObject> CloverPrefab;
  float distance = 0;
  float startTime = 0;
  qv::Ref<GameManagerBehavior> gameManager;
  int RandomCheckLucky = 0;  // 20 to 29

  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void Update() override;
  void OnTriggerEnter2D(qv::Collider2D& other) override;

  static void Fields(qv::FieldList<BulletBehavior, qv::Component>& f);

 private:
  void HitEnemy(qv::Collider2D& enemy);
  void HitBoss(qv::Collider2D& boss);
  // Spawns `prefab` at the bullet and launches its physics body upwards at up to 2 units a second,
  // with `vx` sideways.
  void Throw(qv::GameObject* prefab, float vx) const;
};
