/*
 * Lays three spawned objects around a sweeping trigger and checks what becomes of each after a few
 * frames. Those inside it are recycled, which means back to the pool or destroyed, depending on
 * whether their template has a pool; the one outside is left alone.
 */
#include "enemies/OnDestroyObj.h"
#include "player/ShipScene.h"
#include "pool/ObjectPool.h"
#include "pool/ObjectPoolExtensions.h"

using namespace qv;

namespace {

using OnDestroyObjTest = ShipScene;

TEST_F(OnDestroyObjTest, WhateverEntersIsRecycledThroughThePool) {
  GameObject* sweeper = GameObject::Create("Sweeper");
  sweeper->transform()->SetPosition({0, -7, 0});
  sweeper->AddComponent<BoxCollider2D>()->size = {12, 1};
  sweeper->AddComponent<OnDestroyObj>();

  GameObject* pooled = Template("Coin", "Coin");
  // Only this template gets a pool, which decides how its copy ends.
  ObjectPoolExtensions::CreatePool(pooled, 1);
  GameObject* coin = ObjectPoolExtensions::Spawn(pooled, Vector3{1, -7, 0});
  Ref<GameObject> stray = ObjectPoolExtensions::Spawn(Template("Egg", "Egg"), Vector3{-1, -7, 0});
  Ref<GameObject> outside = ObjectPoolExtensions::Spawn(Template("Far", "Far"), Vector3{0, 3, 0});
  Frames(3);
  EXPECT_FALSE(coin->activeSelf()) << "a pooled copy goes back to its pool";
  EXPECT_EQ(coin->transform()->parent(), ObjectPool::instance()->transform());
  EXPECT_EQ(ObjectPoolExtensions::CountPooled(pooled), 1);
  EXPECT_FALSE(stray) << "a copy of an unpooled template is destroyed";
  EXPECT_TRUE(outside);
}

}  // namespace
