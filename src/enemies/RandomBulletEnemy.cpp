/*
 * Times the flock's shots and decides what a dead enemy leaves behind. Update adds up frame time
 * and, at each tick, may pick a child of this object for Fire to shoot from; RandonItem is called
 * from outside, once per kill, and draws a power item, another item or nothing. Fire and Drop work
 * alike: they spawn a pooled object, then write its flight into its component, doing nothing more
 * if the object or the component is missing. Start can change the drop rate, so it comes before
 * the kills.
 */
#include "enemies/RandomBulletEnemy.h"

#include "enemies/BulletEnemy.h"
#include "enemies/MoveItem.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/prefs/Prefs.h"
#include "pool/ObjectPoolExtensions.h"
#include "shared/StoredKeys.h"

using qv::GameObject;
using qv::Prefs;
using qv::Random;
using qv::Vector3;

static const qv::RegisterComponent<RandomBulletEnemy> registered("RandomBulletEnemy");

void RandomBulletEnemy::Fields(qv::FieldList<RandomBulletEnemy, qv::Component>& f) {
  f.Add("timecount", &RandomBulletEnemy::timecount)
      .Add("timeSpawnBullet", &RandomBulletEnemy::timeSpawnBullet)
      .Add("minSpeedBullet", &RandomBulletEnemy::minSpeedBullet)
      .Add("maxSpeedBullet", &RandomBulletEnemy::maxSpeedBullet)
      .Add("rateSpawn", &RandomBulletEnemy::rateSpawn)
      .Add("numberRandom", &RandomBulletEnemy::numberRandom)
      .Add("bulletPrefab", &RandomBulletEnemy::bulletPrefab)
      .Add("rateSpawnItem", &RandomBulletEnemy::rateSpawnItem)
      .Add("rateSpawnPower", &RandomBulletEnemy::rateSpawnPower)
      .Add("MaxPowerSpawn", &RandomBulletEnemy::MaxPowerSpawn)
      .Add("SpawnedPower", &RandomBulletEnemy::SpawnedPower)
      .Add("GunPrefab", &RandomBulletEnemy::GunPrefab)
      .Add("itemPrefab", &RandomBulletEnemy::itemPrefab)
      .Add("PowerPrefab", &RandomBulletEnemy::PowerPrefab)
      .Add("chickenDieEF", &RandomBulletEnemy::chickenDieEF)
      .Add("numberGetChild", &RandomBulletEnemy::numberGetChild)
      .Add("begin", &RandomBulletEnemy::begin);
}

namespace {

// Entry 0, 1 or 2 of a template list, chosen uniformly; null if the list is too short.
GameObject* OneOfThree(const std::vector<qv::Ref<GameObject>>& list) {
  const size_t index = static_cast<size_t>(Random::Range(0, 3));
  return index < list.size() ? list[index].get() : nullptr;
}

}  // namespace

// The item bought in the pre-play shop for this level. 3, the shield, is the ship's.
void RandomBulletEnemy::Start() {
  // A purchase lasts one level, so the key is cleared as it is used. Clearing it also keeps the
  // second test from matching, and a stored 3 passes both tests untouched.
  if (Prefs::GetInt(StoredKeys::kBoughtItem, 0) == 1) {
    Prefs::SetInt(StoredKeys::kBoughtItem, 0);
    rateSpawnItem = 15;
  }
  if (Prefs::GetInt(StoredKeys::kBoughtItem, 0) == 2) {
    Prefs::SetInt(StoredKeys::kBoughtItem, 0);
    GameObject* power = ObjectPoolExtensions::Spawn(PowerPrefab.get());
    if (auto* item = power ? power->GetComponent<MoveItem>() : nullptr) {
      item->startPosition = {0, 6, 0};
      item->targetPosition = {0, -6, 0};
    }
  }
}

void RandomBulletEnemy::Update() {
  // The clock stands still until firing is on and while no object named Player is found.
  if (!begin || !GameObject::Find("Player")) return;
  timecount += qv::Time::deltaTime();
  if (timecount < timeSpawnBullet) return;
  numberRandom = Random::Range(0, 100);
  const int members = transform()->childCount();
  // A flock down to its last member no longer fires. With rateSpawn 30, draws 0 to 29 fire and 30
  // to 99 let the tick pass.
  if (numberRandom < rateSpawn && members >= 2) {
    numberGetChild = Random::Range(0, members);
    Fire(transform()->GetChild(numberGetChild)->position());
  }
  // The wait starts over whether or not a shot was fired, and time beyond the interval is dropped,
  // so a long frame gives one tick at most.
  timecount = 0;
}

void RandomBulletEnemy::Fire(Vector3 p) {
  GameObject* prefab = OneOfThree(bulletPrefab);
  const Vector3 start{p.x, p.y, 1};
  GameObject* egg = ObjectPoolExtensions::Spawn(prefab, start);
  auto* bullet = egg ? egg->GetComponent<BulletEnemy>() : nullptr;
  if (!bullet) return;
  bullet->speed = Random::Range(minSpeedBullet, maxSpeedBullet);
  bullet->startPosition = start;
  // The egg falls straight down: fired from y 4, it heads for -6.5.
  bullet->targetPosition = {p.x, p.y - 10.5f, 1};
}

void RandomBulletEnemy::RandonItem(Vector3 positionChicken) {
  const Vector3 start{positionChicken.x, positionChicken.y, 1};
  const Vector3 target{positionChicken.x, positionChicken.y - 15, 1};
  // Once the power limit is reached no power draw is made. A failed power draw still leaves the
  // chance of another item, by a new draw of its own, so one kill drops at most one item.
  if (SpawnedPower < MaxPowerSpawn && Random::Range(0, 100) <= rateSpawnPower) {
    Drop(PowerPrefab.get(), start, target);
    SpawnedPower += 1;
  } else if (Random::Range(0, 100) <= rateSpawnItem) {
    // Draws 0 to 49 give one of the guns and 50 to 99 the other item, an even split.
    GameObject* prefab = Random::Range(0, 100) <= 49 ? OneOfThree(GunPrefab) : itemPrefab.get();
    Drop(prefab, start, target);
  }
  // The death effect appears whether or not anything dropped.
  ObjectPoolExtensions::Spawn(chickenDieEF.get(), positionChicken);
}

void RandomBulletEnemy::Drop(GameObject* prefab, Vector3 start, Vector3 target) {
  GameObject* drop = ObjectPoolExtensions::Spawn(prefab, start);
  auto* item = drop ? drop->GetComponent<MoveItem>() : nullptr;
  if (!item) return;
  item->startPosition = start;
  item->targetPosition = target;
}
