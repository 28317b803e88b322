#pragma once

#include <vector>

#include "platform/core/GameObject.h"

// The flock controller of a level turn: once the turn's last spawner has placed its last enemy it
// registers the formation's members, and after `timeBeginHunt` sends them one every half second,
// in their order under the flock holder, on a dive at the ship. At its start it switches the
// formation's fire on or off.
class ChickenControl : public qv::Component {
 public:
  qv::Ref<qv::GameObject> ChickenHouse;       // the flock holder; its children are the members
  qv::Ref<qv::GameObject> ChickenStartHunt;   // parent of members while they dive
  bool checkHunt = false;
  bool willSpawnBullet = false;
  float timeHunt = 0;
  float timeBeginHunt = 2.0f;
  float HeSovy = 0.1f;
  float HeSoElapse_time = 2.0f;
  std::vector<qv::Ref<qv::GameObject>> chicken;  // the members; its length is set in the scene
  bool beginHunt = false;
  float timeCount = 0;
  int chickenCount = 0;

  void MakeArrayWithChicken();

  void Start() override;
  void Update() override;

  static void Fields(qv::FieldList<ChickenControl, qv::Component>& f);

 private:
  qv::Routine WaitBeginHunt();
  qv::GameObject* Member(int index) const;
};
