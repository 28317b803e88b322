/*
 * Drives coins through contact with the ship, the flight to the counter and recycling.
 * CoinTemplate makes both kinds: an ordinary coin waits for the ship and is counted, a moveSpecial
 * coin flies off at once with its collider disabled and is not counted. The remaining tests remove
 * the counter and run a whole shower from a clover. Build has to come first, since it sets up the
 * ship and the counter that the coins deal with.
 */
#include "enemies/CoinController.h"
#include "player/ShipScene.h"
#include "pool/ObjectPoolExtensions.h"

using namespace qv;

namespace {

class CoinControllerTest : public ShipScene {
 protected:
  GameObject* CoinTemplate(bool moveSpecial) {
    GameObject* t = Template(moveSpecial ? "SpecialCoin" : "Coin", "Coin");
    auto* coin = t->AddComponent<CoinController>();
    coin->moveSpecial = moveSpecial;
    coin->EF_TakeItem = Template("CoinEffect", "CoinEffect", false);
    return t;
  }
  // Relies on the trail being child 0 of the coin.
  static bool TrailShown(GameObject* coin) { return coin->transform()->GetChild(0)->gameObject()->activeSelf(); }
  static bool ColliderOn(GameObject* coin) { return coin->GetComponent<CircleCollider2D>()->enabled(); }
};

TEST_F(CoinControllerTest, TouchedCoinIsCountedOnceFliesToTheCounterAndIsRecycled) {
  Build();
  GameObject* coin = ObjectPoolExtensions::Spawn(CoinTemplate(false), Vector3{3, 0, 0});
  // No pool was created for this template, so recycling destroys the copy and this reference turns
  // false; a pooled copy would only become inactive.
  Ref<GameObject> ref = coin;
  Frames(2);
  EXPECT_FALSE(TrailShown(coin));
  EXPECT_TRUE(ColliderOn(coin));
  EXPECT_EQ(GameManagerBehavior::CoinsEarn, 0);

  coin->transform()->SetPosition({0.1f, -3, 0});  // onto the ship
  Frames(2);
  EXPECT_EQ(GameManagerBehavior::CoinsEarn, 1);
  EXPECT_TRUE(TrailShown(coin));
  EXPECT_FALSE(ColliderOn(coin));
  EXPECT_EQ(OneShotsStartingWith("coinPickup"), 1);
  ASSERT_EQ(GameObject::FindGameObjectsWithTag("CoinEffect").size(), 1u);
  EXPECT_FLOAT_EQ(GameObject::FindWithTag("CoinEffect")->transform()->position().y, -3);
  // The coin has come closer to the counter than the point of contact, so the flight is already
  // under way.
  EXPECT_LT(Vector3::Distance(coin->transform()->position(), counter->transform()->position()),
            Vector3::Distance({0.1f, -3, 0}, counter->transform()->position()));

  // The ship leaves and comes back over the coin before it is gone: no second count, no sound.
  ship->gameObject()->SetActive(false);
  // The coin has been flying meanwhile, so it is put back where the returning ship will overlap
  // it.
  coin->transform()->SetPosition({0, -3, 0});
  ship->gameObject()->SetActive(true);
  Frames(3);
  EXPECT_EQ(GameManagerBehavior::CoinsEarn, 1);
  EXPECT_EQ(OneShotsStartingWith("coinPickup"), 1);

  Seconds(0.2f);
  EXPECT_FALSE(ref) << "recycled timeDelay after the touch";
  EXPECT_EQ(GameManagerBehavior::CoinsEarn, 1);
}

TEST_F(CoinControllerTest, MoveSpecialCoinFliesToTheCounterByItselfAndIsNeverCounted) {
  Build();
  GameObject* coin = ObjectPoolExtensions::Spawn(CoinTemplate(true), Vector3{0, -3, 0});  // on the ship
  auto* controller = coin->GetComponent<CoinController>();
  // No frame has run yet: the collider, the trail and the target must all be set by the time Spawn
  // returns, or the ship underneath could take the coin.
  EXPECT_FALSE(ColliderOn(coin));
  EXPECT_TRUE(TrailShown(coin));
  EXPECT_EQ(controller->endCoinPositon.get(), counter);
  // The checks at 0.9 s and 1.1 s bracket the flight of about one second.
  Seconds(0.9f);
  EXPECT_TRUE(coin->activeSelf());
  Seconds(0.2f);
  EXPECT_FALSE(coin->activeSelf()) << "hidden after about a second, not destroyed";
  EXPECT_FALSE(controller->moveSpecial);
  Vector3 p = coin->transform()->position();
  EXPECT_NEAR(p.x, 2, 1e-4f);
  EXPECT_NEAR(p.y, 4.5f, 1e-4f);
  EXPECT_EQ(GameManagerBehavior::CoinsEarn, 0);
  EXPECT_EQ(OneShotsStartingWith("coinPickup"), 0);
}

TEST_F(CoinControllerTest, WithoutACounterCoinsStayPutButATouchedOneIsStillCounted) {
  Build();
  Destroy(counter);
  // Lets the destruction take effect before either coin is spawned.
  Frames(1);
  GameObject* special = ObjectPoolExtensions::Spawn(CoinTemplate(true), Vector3{-2, 1, 0});
  Ref<GameObject> touched = ObjectPoolExtensions::Spawn(CoinTemplate(false), Vector3{0, -3, 0});
  Frames(3);
  // The special coin is away from the ship and has no active collider, so this one count belongs
  // to the touched coin.
  EXPECT_EQ(GameManagerBehavior::CoinsEarn, 1);
  EXPECT_FLOAT_EQ(touched->transform()->position().y, -3);
  Seconds(2);
  EXPECT_FALSE(touched);
  EXPECT_TRUE(special->activeSelf());
  EXPECT_FALSE(ColliderOn(special));
  EXPECT_FLOAT_EQ(special->transform()->position().x, -2);
  EXPECT_FLOAT_EQ(special->transform()->position().y, 1);
}

TEST_F(CoinControllerTest, ShowerCoinsOfACloverAreCollectedByTheShip) {
  Build();
  ship->CoinPrefab = CoinTemplate(false);
  ship->CoinPrefab->GetComponent<Rigidbody2D>()->gravityScale = 1;  // they fall back onto the ship
  ship->CoinPrefabEffect = Template("Sparkle", "Sparkle", false);
  ObjectPoolExtensions::Spawn(Template("Clover", "Clover"), Vector3{0, -3, 0});
  Frames(2);
  for (int i = 0; i < 10 * 60; ++i) {
    // Keep the ship under the last coin, as a player would.
    if (GameObject* c = GameObject::FindWithTag("Coin")) {
      // An enabled collider marks a coin not yet taken. Following a taken one would drag the ship
      // towards the counter and away from the coins still falling.
      if (c->GetComponent<CircleCollider2D>()->enabled()) root->transform()->SetPosition(c->transform()->position());
    }
    Frames(1);
  }
  EXPECT_EQ(GameManagerBehavior::CoinsEarn, 15);
}

}  // namespace
