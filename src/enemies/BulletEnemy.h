#pragma once

#include "battle/GameManagerBehavior.h"
#include "platform/core/GameObject.h"

namespace qv {
class Collider2D;
}

// The ordinary enemy bullet: flies straight from its start to its target at constant speed and
// goes at the target or past the play field's sides and bottom. Takes the ship's shield or
// destroys the ship.
//
// The flight is set up before the bullet's first frame, at each spawn: a bullet taken again from a
// pool starts again as a new one (the pool runs its Start again).
class BulletEnemy : public qv::Component {
 public:
  float speed = 5;
  qv::Vector3 startPosition;   // written by the spawner right after the spawn
  qv::Vector3 targetPosition;  // written by the spawner right after the spawn
  qv::Ref<qv::GameObject> EF_PlayerDie;
  qv::Ref<qv::GameObject> Prefab_BulletDestroy;
  float distance = 0;
  float startTime = 0;
  qv::Ref<GameManagerBehavior> gameManager;

  // A burst at the target; nothing calls it.
  void PlayParticle();

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnTriggerEnter2D(qv::Collider2D& other) override;

  static void Fields(qv::FieldList<BulletEnemy, qv::Component>& f);
};
