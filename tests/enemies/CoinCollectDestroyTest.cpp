/*
 * Proves that running the coroutine returned by Destroy recycles its own object within the
 * StartCoroutine call, while two plain frames leave it active.
 */
#include "enemies/CoinCollectDestroy.h"
#include "player/ShipScene.h"
#include "pool/ObjectPoolExtensions.h"

using namespace qv;

namespace {

using CoinCollectDestroyTest = ShipScene;

TEST_F(CoinCollectDestroyTest, DestroyRecyclesItsOwnObjectAtOnce) {
  GameObject* pooled = Template("Coin", "Coin");
  pooled->AddComponent<CoinCollectDestroy>();
  ObjectPoolExtensions::CreatePool(pooled, 1);
  GameObject* coin = ObjectPoolExtensions::Spawn(pooled, Vector3{1, 2, 0});
  auto* c = coin->GetComponent<CoinCollectDestroy>();
  Frames(2);
  EXPECT_TRUE(coin->activeSelf()) << "nothing starts it by itself";
  c->StartCoroutine(c->Destroy());
  EXPECT_FALSE(coin->activeSelf());
  // One copy is idle in the pool again, so it was recycled, not destroyed.
  EXPECT_EQ(ObjectPoolExtensions::CountPooled(pooled), 1);
}

}  // namespace
