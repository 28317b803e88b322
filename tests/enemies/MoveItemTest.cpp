/*
 * Checks the two ends of an item's fall: taken by the ship, with its effect on the gun and power,
 * or leaving the field. Drop spawns a copy from ItemTemplate and then gives it the start and
 * target of its line, which must be done before the next frame moves it. The templates have no
 * pool, so a used or lost item is destroyed and its Ref turns false.
 */
#include <vector>

#include "enemies/MoveItem.h"
#include "player/ShipScene.h"
#include "pool/ObjectPoolExtensions.h"

using namespace qv;

namespace {

class MoveItemTest : public ShipScene {
 protected:
  static GameObject* ItemTemplate(int valueItem, float speed) {
    GameObject* t = Template("Item" + std::to_string(valueItem), "Item", false);
    auto* item = t->AddComponent<MoveItem>();
    item->valueItem = valueItem;
    item->speed = speed;
    item->EF_TakeItem = Template("TakeEffect", "TakeEffect", false);
    return t;
  }
  // Spawned and aimed as a drop is.
  static MoveItem* Drop(GameObject* itemTemplate, Vector3 start, Vector3 target) {
    auto* item = ObjectPoolExtensions::Spawn(itemTemplate, start)->GetComponent<MoveItem>();
    item->startPosition = start;
    item->targetPosition = target;
    return item;
  }
};

TEST_F(MoveItemTest, EveryItemCodeIsUsedUpWithItsSoundAndEffect) {
  // From level and power 5, codes 0 and 3 add one to both, 1 and 2 change the style alone, and 4
  // sets level 12 and the Power flag without adding power. Codes 5 to 7 change none of these
  // values but are still used up.
  struct Case {
    int code;
    int style, valuegun, earned;
    bool power;
  };
  // The ship flies style 0 at level 5 when the item reaches it.
  const std::vector<Case> cases = {
      {0, 0, 6, 6, false}, {1, 1, 5, 5, false},  {2, 2, 5, 5, false},  {3, 0, 6, 6, false},
      {4, 0, 12, 5, true}, {5, 0, 5, 5, false}, {6, 0, 5, 5, false}, {7, 0, 5, 5, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    Engine::Reset();
    Build();
    ship->valuegun = 5;
    gm->SetPower(5);
    Ref<GameObject> item = Drop(ItemTemplate(c.code, 5), {0, -1, 1}, {0, -16, 1})->gameObject();
    Seconds(0.5f);  // falls onto the ship at y -3
    EXPECT_FALSE(item);
    EXPECT_EQ(ship->numberStypeLast, c.style);
    EXPECT_EQ(ship->valuegun, c.valuegun);
    EXPECT_EQ(gm->Power(), c.earned);
    EXPECT_EQ(ship->Power, c.power);
    EXPECT_TRUE(ship->StypeGun[c.style]->activeSelf());
    EXPECT_EQ(OneShots("PlayerGetItem"), 1);
    ASSERT_EQ(GameObject::FindGameObjectsWithTag("TakeEffect").size(), 1u);
    Vector3 effect = GameObject::FindWithTag("TakeEffect")->transform()->position();
    EXPECT_FLOAT_EQ(effect.x, 0);
    EXPECT_FLOAT_EQ(effect.y, -3);
  }
}

TEST_F(MoveItemTest, FallsAlongItsLineAndIsRecycledBelowTheField) {
  Build();
  root->SetActive(false);  // no ship in the way
  // The bought power item: from the top to y -6, where it rests.
  MoveItem* resting = Drop(ItemTemplate(4, 3), {0, 6, 0}, {0, -6, 0});
  Ref<GameObject> falling = Drop(ItemTemplate(3, 5), {1, 4, 1}, {1, -11, 1})->gameObject();
  // By now the resting item is at 6 - 3 * 1.9 = 0.3 and the falling one at 4 - 5 * 1.9 = -5.5,
  // still above the height where it is recycled.
  Seconds(1.9f);
  EXPECT_NEAR(resting->transform()->position().y, 6 - 3 * (Time::time() - resting->startTime), 1e-3f);
  EXPECT_NEAR(resting->transform()->position().y, 0.3f, 0.05f);
  EXPECT_TRUE(falling);
  Seconds(0.2f);  // 10 units down at 2 s: y -6, then below it
  EXPECT_FALSE(falling);
  // The 12 units take 4 s, so this is a long wait at the target. Resting exactly at y -6 does not
  // count as below the field.
  Seconds(10);
  EXPECT_FLOAT_EQ(resting->transform()->position().y, -6);
  EXPECT_TRUE(resting->gameObject()->activeInHierarchy());
}

}  // namespace
