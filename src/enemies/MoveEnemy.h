#pragma once

#include <vector>

#include "battle/GameManagerBehavior.h"
#include "platform/core/GameObject.h"

namespace qv {
class Collider2D;
}

// Every enemy body of a battle: flies its path, dives at the ship when the flock sends it, can
// chase the ship alone, carries its hit points and score, and destroys the ship on contact.
class MoveEnemy : public qv::Component {
 public:
  // The path. Entry 0 is the start point; the enemy flies towards entry currentWaypoint + 1.
  // Held by value: enemies of one path each get a copy of the spawner's list, so an enemy that
  // hunts alone rewrites its own entries 0 and 1, never those its spawner hands to the next enemy.
  std::vector<qv::Ref<qv::GameObject>> waypoints;
  int currentWaypoint = 0;
  int scoreBonus = 0;
  qv::Ref<qv::GameObject> ChickenHouse;      // the flock holder it rejoins after a dive
  qv::Ref<qv::GameObject> ChickenStartHunt;  // its parent while it dives
  qv::Ref<qv::GameObject> EF_PlayerDie;
  qv::Ref<GameManagerBehavior> gameManager;
  int Heath = 0;
  int ChickenValue = 0;  // 1 chicken, 2 stone: the death sound
  qv::Ref<qv::GameObject> Dot;  // where the ship was when a lone chase took aim
  float HeSovy = 0;
  float HeSoelapse_time = 1.5f;
  bool lastSpawnChicken = false;
  bool beginMove = true;
  bool loop = false;
  bool huntAlone = false;
  bool beginHuntAlone = false;
  bool beginHunt = false;
  bool checkInHunt = false;
  bool checkOutHunt = false;
  float speed = 0;
  float vx = 0;
  float vy = 0;
  float PlayerY = 0;
  float elapse_time = 0;  // never reset: a later dive goes on from here

  // Plans a dive from `start` to `end` in `t` seconds under a gravity of 19.8; moves nothing.
  void moveparabol(qv::Vector3 start, qv::Vector3 end, float t);
  void ScoreAdd();

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;
  void OnTriggerEnter2D(qv::Collider2D& other) override;

  static void Fields(qv::FieldList<MoveEnemy, qv::Component>& f);

 private:
  void FollowPath(float step);
  void EnterDive();
  void Dive(float dt);
  void ReturnToFormation(float step);
  void HuntAlone();
};
