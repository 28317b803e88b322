#pragma once

#include <vector>

#include "platform/core/GameObject.h"

// The enemies of one spawner: templates in spawn order, and for each the path it takes (1 to 7;
// any other number leaves the template's own path).
struct Wave {
  std::vector<qv::Ref<qv::GameObject>> enemyPrefab;
  std::vector<int> numberWave;

  static void Fields(qv::FieldList<Wave>& f) {
    f.Add("enemyPrefab", &Wave::enemyPrefab).Add("numberWave", &Wave::numberWave);
  }
};

// Releases the enemies of one wave along its seven paths: `timeBeginWaves` after activation, then
// one every `timeSpawn` seconds, each parented under the flock holder. The spawner marked last of
// its turn tells the level sequencer that the turn has spawned everything and registers the flock.
class SpawnChicken : public qv::Component {
 public:
  using Path = std::vector<qv::Ref<qv::GameObject>>;

  Path waypoints;
  Path waypoints2;
  Path waypoints3;
  Path waypoints4;
  Path waypoints5;
  Path waypoints6;
  Path waypoints7;
  Wave waves;
  float timeBeginWaves = 0.5f;
  float speedChicken = 0;
  int HeathChicken = 0;
  bool check_NextWave = false;
  float timeSpawn = 0;
  qv::Ref<qv::GameObject> ChickenHouse;
  bool lastSpawnChicken = false;
  bool loop = false;
  bool huntAlone = false;
  int i = 0;

  // Path number 1 to 7, or null for any other number.
  Path* PathNumber(int number);
  const Path* PathNumber(int number) const;

  void OnEnable() override;
  void Update() override;

  static void Fields(qv::FieldList<SpawnChicken, qv::Component>& f);

 private:
  qv::Routine WaitTimeBeginWave(float index);
  qv::Routine WaitBetween2Chicken();
};
