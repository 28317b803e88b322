/*
 * Checks a homing bullet against the ship that EnemyScene builds: it moves and points towards the
 * ship, follows it when it moves, waits in place while the ship is inactive, and is destroyed when
 * its life runs out.
 */
#include "enemies/BulletDuoiPlayer.h"
#include "enemies/EnemyScene.h"

using namespace qv;

namespace {

class BulletDuoiPlayerTest : public EnemyScene {
 protected:
  BulletDuoiPlayer* Homing(Vector3 at, float life) {
    GameObject* go = GameObject::Create("Homing");
    // Inactive while its fields are set, so the component first becomes active with its life
    // already in place.
    go->SetActive(false);
    go->transform()->SetPosition(at);
    auto* h = go->AddComponent<BulletDuoiPlayer>();
    h->timeDieBullet = life;
    go->SetActive(true);
    return h;
  }
};

TEST_F(BulletDuoiPlayerTest, ALifeOfZeroEndsOnTheFirstFrame) {
  Build();
  Ref<GameObject> h = Homing({0, 2, 0}, 0)->gameObject();
  Frames(1);
  EXPECT_FALSE(h);
}

TEST_F(BulletDuoiPlayerTest, SteersAtTheShipWithItsUpTowardsItUntilItsLifeEnds) {
  Build();
  root->transform()->SetPosition({3, -2, 0});  // the ship at (3, -2, -2)
  BulletDuoiPlayer* h = Homing({0, 2, -2}, 2);
  Frames(1);
  // From (0, 2) to (3, -2) is (3, -4), of length 5, so the direction is (0.6, -0.8) and one frame
  // covers 0.05.
  EXPECT_NEAR(h->transform()->position().x, 0.6f * 0.05f, 1e-4f);
  EXPECT_NEAR(h->transform()->position().y, 2 - 0.8f * 0.05f, 1e-4f);
  EXPECT_EQ(h->endPosition, ShipPosition());
  Vector3 up = h->transform()->up();
  EXPECT_NEAR(up.x, 0.6f, 1e-3f);
  EXPECT_NEAR(up.y, -0.8f, 1e-3f);

  root->transform()->SetPosition({-3, 2, 0});  // it turns after the ship
  Frames(1);
  up = h->transform()->up();
  EXPECT_LT(up.x, -0.9f);

  root->SetActive(false);  // no ship: it stands still but keeps ageing
  const Vector3 still = h->transform()->position();
  // The Ref turns false once the object is destroyed, when the raw pointer h may no longer be
  // read.
  Ref<GameObject> alive = h->gameObject();
  Frames(60);
  EXPECT_EQ(h->transform()->position(), still);
  Frames(60);
  EXPECT_FALSE(alive);
}

}  // namespace
