/*
 * Tests a flock holder that fires eggs from its members and drops items where they are killed.
 * Holder builds it with templates tagged by kind, so the tests can count what was spawned by tag.
 * Egg fire runs by itself from frame to frame, while drops come from direct calls to RandonItem.
 * Chance is mostly removed by extreme rates: 99 or 100 succeeds on each roll here, and 0 for eggs
 * or -1 for drops fails on each.
 */
#include <string>
#include <vector>

#include "enemies/BulletEnemy.h"
#include "enemies/EnemyScene.h"
#include "enemies/MoveItem.h"
#include "enemies/RandomBulletEnemy.h"

using namespace qv;

namespace {

class RandomBulletEnemyTest : public EnemyScene {
 protected:
  // A stored template tagged `tag`, carrying `C`.
  template <class C>
  static GameObject* TemplateWith(const std::string& name, const std::string& tag) {
    GameObject* t = TemplateStore::Get().CreateRoot(name);
    t->SetTag(tag);
    t->AddComponent<C>();
    return t;
  }

  // The flock holder with `members` chickens in a row at y 3, firing eggs and dropping items.
  RandomBulletEnemy* Holder(int members) {
    GameObject* holder = GameObject::Create("ChickenHouse");
    // Kept inactive until the members and templates are in place, so the component does not wake
    // up half set.
    holder->SetActive(false);
    for (int i = 0; i < members; ++i)
      GameObject::Create("Chicken", holder->transform())->transform()->SetPosition({i - 1.0f, 3, 0});
    auto* fire = holder->AddComponent<RandomBulletEnemy>();
    for (int i = 0; i < 3; ++i) {
      fire->bulletPrefab.push_back(TemplateWith<BulletEnemy>("egg" + std::to_string(i + 1), "EnemyBullet"));
      fire->GunPrefab.push_back(TemplateWith<MoveItem>("item_gun" + std::to_string(i + 1), "GunItem"));
    }
    fire->minSpeedBullet = 1;
    fire->maxSpeedBullet = 2;
    fire->itemPrefab = TemplateWith<MoveItem>("item_level", "OtherItem");
    fire->PowerPrefab = TemplateWith<MoveItem>("item_power", "PowerItem");
    fire->chickenDieEF = TemplateStore::Get().CreateRoot("chicken_die");
    fire->chickenDieEF->SetTag("DieEffect");
    holder->SetActive(true);
    return fire;
  }

  static int Count(const char* tag) { return static_cast<int>(GameObject::FindGameObjectsWithTag(tag).size()); }
};

TEST_F(RandomBulletEnemyTest, AFireTickDropsAnEggFromAMemberAtItsRate) {
  struct Case {
    const char* name;
    int rateSpawn, members;
    float timeSpawnBullet;
    bool begin, shipAlive;
    int frames, eggs;
  };
  // In the half-second case the clock starts at 0.25, so ticks fall about 0.25 s and 0.75 s into
  // the 65 frames (1.08 s); the third would come at 1.25 s.
  const std::vector<Case> cases = {
      {"rate 0 never fires", 0, 3, 0, true, true, 30, 0},
      {"rate 100 and a tick of 0 fire every frame", 100, 3, 0, true, true, 30, 30},
      {"one member left never fires", 100, 1, 0, true, true, 30, 0},
      {"a tick of half a second", 100, 3, 0.5f, true, true, 65, 2},
      {"firing off", 100, 3, 0, false, true, 30, 0},
      {"no ship", 100, 3, 0, true, false, 30, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Engine::Reset();
    Build();
    RandomBulletEnemy* fire = Holder(c.members);
    fire->rateSpawn = c.rateSpawn;
    fire->timeSpawnBullet = c.timeSpawnBullet;
    fire->begin = c.begin;
    fire->timecount = 0.25f;
    root->SetActive(c.shipAlive);
    Frames(c.frames);
    EXPECT_EQ(Count("EnemyBullet"), c.eggs);
    if (!c.begin || !c.shipAlive) {
      // With firing off or the ship gone the clock stands still, so time does not build up towards
      // a shot.
      EXPECT_FLOAT_EQ(fire->timecount, 0.25f);
    }
    for (GameObject* egg : GameObject::FindGameObjectsWithTag("EnemyBullet")) {
      auto* b = egg->GetComponent<BulletEnemy>();
      EXPECT_GE(b->speed, 1);
      EXPECT_LE(b->speed, 2);
      // The eggs have been falling since they were fired, so their origin is read from
      // startPosition and not from the transform.
      EXPECT_FLOAT_EQ(b->startPosition.y, 3);
      EXPECT_FLOAT_EQ(b->startPosition.z, 1);
      EXPECT_EQ(b->targetPosition, (b->startPosition + Vector3{0, -10.5f, 0}));
      // Members stand at x -1, 0 and 1, so an egg has to start from one of them.
      EXPECT_TRUE(b->startPosition.x == -1 || b->startPosition.x == 0 || b->startPosition.x == 1);
    }
  }
}

TEST_F(RandomBulletEnemyTest, KillsDropPowerUpToTheCapThenItemsHalfOfThemGuns) {
  Build();
  RandomBulletEnemy* fire = Holder(2);
  // Power succeeds on each roll here, so only the cap of 2 can stop it. The first two kills drop
  // power and no item.
  fire->rateSpawnPower = 99;
  fire->rateSpawnItem = 99;
  fire->MaxPowerSpawn = 2;
  Frames(1);
  const Vector3 at{0.5f, 2, 0};
  for (int kill = 0; kill < 2; ++kill) fire->RandonItem(at);
  EXPECT_EQ(Count("PowerItem"), 2);
  EXPECT_EQ(Count("GunItem") + Count("OtherItem"), 0);
  EXPECT_EQ(fire->SpawnedPower, 2);

  for (int kill = 0; kill < 200; ++kill) fire->RandonItem(at);
  // With the cap reached, a kill goes on to the item roll.
  EXPECT_EQ(Count("PowerItem"), 2);
  EXPECT_EQ(Count("GunItem") + Count("OtherItem"), 200);
  // An even split of 200 gives about 100 of each. A bound of 70 lies more than four standard
  // deviations below that, so a random failure is very unlikely.
  EXPECT_GT(Count("GunItem"), 70);
  EXPECT_GT(Count("OtherItem"), 70);
  // Each kill leaves an effect whatever it drops: 2 + 200 = 202.
  EXPECT_EQ(Count("DieEffect"), 202);
  for (GameObject* effect : GameObject::FindGameObjectsWithTag("DieEffect")) EXPECT_EQ(effect->transform()->position(), at);
  for (const char* tag : {"PowerItem", "GunItem", "OtherItem"}) {
    for (GameObject* item : GameObject::FindGameObjectsWithTag(tag)) {
      auto* m = item->GetComponent<MoveItem>();
      // Items start at the place of the kill but at z 1, and aim 15 units lower: 2 - 15 = -13.
      EXPECT_EQ(m->startPosition, (Vector3{0.5f, 2, 1}));
      EXPECT_EQ(m->targetPosition, (Vector3{0.5f, -13, 1}));
    }
  }
}

TEST_F(RandomBulletEnemyTest, AFailedPowerRollOrAnItemRateBelowZeroDropsNothingButTheEffect) {
  Build();
  RandomBulletEnemy* fire = Holder(2);
  fire->rateSpawnPower = -1;
  fire->MaxPowerSpawn = 5;
  fire->rateSpawnItem = 99;
  Frames(1);
  for (int kill = 0; kill < 20; ++kill) fire->RandonItem({0, 2, 0});
  EXPECT_EQ(Count("PowerItem"), 0);
  EXPECT_EQ(Count("GunItem") + Count("OtherItem"), 20);  // a failed power roll goes on to the item roll

  fire->rateSpawnItem = -1;
  for (int kill = 0; kill < 20; ++kill) fire->RandonItem({0, 2, 0});
  EXPECT_EQ(Count("GunItem") + Count("OtherItem"), 20);
  // Both rounds of 20 kills left their effects, although the second dropped nothing.
  EXPECT_EQ(Count("DieEffect"), 40);
}

TEST_F(RandomBulletEnemyTest, TheItemBoughtBeforePlayIsAppliedOnceAtStart) {
  struct Case {
    int bought;
    int rateSpawnItem, storedAfter, powerItems;
  };
  // Item 1 raises the item rate to 15 and item 2 drops a power item, and both clear the key. For 3
  // nothing happens here and the key stays stored.
  for (Case c : {Case{1, 15, 0, 0}, Case{2, 7, 0, 1}, Case{3, 7, 3, 0}}) {
    SCOPED_TRACE(c.bought);
    Engine::Reset();
    Build();
    Prefs::SetInt("BoughtItem", c.bought);
    RandomBulletEnemy* fire = Holder(2);
    // Set before the first frame, which is when the purchase is applied; that is how 15 can
    // replace this 7.
    fire->rateSpawnItem = 7;
    Frames(1);
    EXPECT_EQ(fire->rateSpawnItem, c.rateSpawnItem);
    EXPECT_EQ(Prefs::GetInt("BoughtItem"), c.storedAfter);
    ASSERT_EQ(Count("PowerItem"), c.powerItems);
    if (c.powerItems) {
      auto* power = GameObject::FindWithTag("PowerItem")->GetComponent<MoveItem>();
      EXPECT_EQ(power->startPosition, (Vector3{0, 6, 0}));
      EXPECT_EQ(power->targetPosition, (Vector3{0, -6, 0}));
    }
    RandomBulletEnemy* later = Holder(2);  // a second flock of the same level finds the key used up
    later->rateSpawnItem = 7;
    Frames(1);
    EXPECT_EQ(later->rateSpawnItem, 7);
    // The power item of the first flock is still falling, so an unchanged count means the second
    // flock added none.
    EXPECT_EQ(Count("PowerItem"), c.powerItems);
  }
}

}  // namespace
