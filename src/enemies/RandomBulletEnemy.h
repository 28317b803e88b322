#pragma once

#include <vector>

#include "platform/core/GameObject.h"

// The formation's fire and the drops of its dead, on the flock holder "ChickenHouse". At each
// fire tick a random member may drop an egg; a kill may drop a power item, a gun item or another
// item; before its first frame it applies the item bought in the pre-play shop.
class RandomBulletEnemy : public qv::Component {
 public:
  float timecount = 0;
  float timeSpawnBullet = 0;
  float minSpeedBullet = 0;
  float maxSpeedBullet = 0;
  int rateSpawn = 0;  // percent of ticks that fire
  int numberRandom = 0;
  std::vector<qv::Ref<qv::GameObject>> bulletPrefab;  // entries 0..2
  int rateSpawnItem = 0;
  int rateSpawnPower = 0;
  int MaxPowerSpawn = 0;
  int SpawnedPower = 0;
  std::vector<qv::Ref<qv::GameObject>> GunPrefab;  // entries 0..2
  qv::Ref<qv::GameObject> itemPrefab;
  qv::Ref<qv::GameObject> PowerPrefab;
  qv::Ref<qv::GameObject> chickenDieEF;
  int numberGetChild = 0;
  bool begin = false;  // firing is on; set by the flock controller at its start

  // What falls where an enemy died; the player's bullet calls it right after the enemy's ScoreAdd.
  void RandonItem(qv::Vector3 positionChicken);

  void Start() override;
  void Update() override;

  static void Fields(qv::FieldList<RandomBulletEnemy, qv::Component>& f);

 private:
  void Fire(qv::Vector3 p);
  void Drop(qv::GameObject* prefab, qv::Vector3 start, qv::Vector3 target);
};
