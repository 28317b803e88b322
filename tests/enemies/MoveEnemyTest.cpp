/*
 * Steps enemies through their life at 1/60 s a frame: flying a path, parking, looping, chasing the
 * ship alone, diving out of a flock holder and back, and meeting a shielded ship. Enemy returns an
 * active body with its path and speed set, and the tests set further switches before stepping the
 * frames that read them. A body has a collider only when asked for, so the path and chase tests
 * can cross the ship without hitting it. Expected positions follow from speed / 60 units a frame,
 * for example 0.05 at speed 3.
 */
#include <vector>

#include "enemies/EnemyScene.h"
#include "platform/anim/Animator.h"

using namespace qv;

namespace {

class MoveEnemyTest : public EnemyScene {
 protected:
  GameObject* Holder(Vector3 at = {}) {
    GameObject* holder = GameObject::Create("ChickenHouse");
    holder->transform()->SetPosition(at);
    holder->AddComponent<Animator>()->controller = AnimatorController::Find("ChickenHouse");
    return holder;
  }
  static Vector3 At(const MoveEnemy* e) { return e->transform()->position(); }
};

// Positions built up over many frames carry rounding error, so they are compared within 1e-4;
// places where an enemy comes to rest are compared exactly elsewhere.
void ExpectNear(Vector3 got, Vector3 want) {
  EXPECT_NEAR(got.x, want.x, 1e-4f);
  EXPECT_NEAR(got.y, want.y, 1e-4f);
  EXPECT_NEAR(got.z, want.z, 1e-4f);
}

TEST_F(MoveEnemyTest, FliesItsPathAtItsSpeedAtDepthZeroAndParksAtTheLastPoint) {
  Build();
  // The points have z 2, yet the enemy must stay at z 0. The path is 1 + 2 = 3 units long, which
  // takes 60 frames at speed 3.
  MoveEnemy* e = Enemy({Point(0, 4), Point(1, 4, 2), Point(1, 2, 2)}, 3);
  Frames(1);
  ExpectNear(At(e), {0.05f, 4, 0});
  Frames(29);
  // After 30 frames it has flown 1.5 units: 1 to the corner and 0.5 down, hence y 3.5.
  ExpectNear(At(e), {1, 3.5f, 0});
  Frames(32);
  EXPECT_EQ(At(e), (Vector3{1, 2, 0}));
  // currentWaypoint is the index where the current leg starts, so it stays at 1 on the last leg of
  // three points.
  EXPECT_EQ(e->currentWaypoint, 1);
  EXPECT_FALSE(e->beginMove);
  Frames(30);
  EXPECT_EQ(At(e), (Vector3{1, 2, 0}));
}

TEST_F(MoveEnemyTest, TheEndOfThePathParksLoopsOrStartsALoneChase) {
  struct Case {
    const char* name;
    bool loop, huntAlone, last;
    bool moving, hunting;
    const char* holderState;
  };
  const std::vector<Case> cases = {
      {"parks", false, false, false, false, false, "Idle"},
      {"last of the turn starts the holder", false, false, true, false, false, "Sway"},
      {"loops", true, false, false, true, false, "Idle"},
      {"hunts", false, true, false, true, true, "Idle"},
      {"loops and hunts", true, true, false, true, true, "Idle"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts afresh, so no holder or enemy of the case before is left in the scene.
    Engine::Reset();
    Build();
    GameObject* holder = Holder();
    MoveEnemy* e = Enemy({Point(0, 4), Point(0, 3.5f), Point(1, 3.5f)}, 6);
    e->loop = c.loop;
    e->huntAlone = c.huntAlone;
    e->lastSpawnChicken = c.last;
    // The path is 1.5 units at 0.1 a frame; the 5 frames left over give about 0.5 units of looping
    // or chasing to observe.
    Frames(20);  // the path takes 15
    EXPECT_EQ(e->beginMove, c.moving);
    EXPECT_EQ(holder->GetComponent<Animator>()->currentStateName(), c.holderState);
    // Tested before loop because one case sets both switches, and there the chase wins.
    if (c.hunting) {
      // The chase is a two-point path from the enemy itself to the marker, which stands where the
      // ship was at the last aim.
      EXPECT_EQ(e->waypoints[0], e->gameObject());
      ASSERT_TRUE(e->Dot);
      EXPECT_EQ(e->waypoints[1], e->Dot);
      EXPECT_EQ(e->Dot->transform()->position(), ShipPosition());
      EXPECT_LT(At(e).y, 3.5f);
    } else if (c.loop) {
      EXPECT_EQ(e->currentWaypoint, 0);  // back to entry 1, flown to straight from the last point
      EXPECT_LT(At(e).x, 1);
      EXPECT_FLOAT_EQ(At(e).y, 3.5f);
    } else {
      EXPECT_EQ(At(e), (Vector3{1, 3.5f, 0}));
    }
  }
}

TEST_F(MoveEnemyTest, ALoneChaseTakesAFreshAimAtTheShipOnEveryArrival) {
  Build();
  MoveEnemy* e = Enemy({Point(0, 3), Point(0, 2)}, 6);
  e->huntAlone = true;
  // The path takes 10 frames, so at frame 12 the chase has begun with the ship still at (0, -3).
  Frames(12);
  ASSERT_TRUE(e->Dot);
  GameObject* dot = e->Dot.get();
  root->transform()->SetPosition({2, -3, 0});  // the ship moves away while the enemy flies at (0, -3)
  // From (0, 2) the first aim is reached after about 50 frames. The remaining 10 or so fly towards
  // the ship's new place, so x grows while y stays near -3.
  Frames(60);
  // A new aim moves the same marker instead of creating another.
  EXPECT_EQ(e->Dot.get(), dot);
  EXPECT_EQ(dot->transform()->position(), ShipPosition());
  EXPECT_GT(At(e).x, 0);
  EXPECT_LT(At(e).y, -2.5f);
}

// A spawner hands the same path to every enemy of a wave; a lone hunter must not rewrite it for the
// enemies that come after.
TEST_F(MoveEnemyTest, HuntingAloneNeverRewritesThePathItsSpawnerHandsOut) {
  Build();
  const std::vector<Ref<GameObject>> spawnerPath = {Point(0, 3), Point(0, 2)};
  MoveEnemy* hunter = Enemy({}, 6);
  // The vector is copied but its points are shared objects. The hunter may replace entries in its
  // own copy, but must not move the points.
  hunter->waypoints = spawnerPath;
  hunter->huntAlone = true;
  Frames(12);
  ASSERT_EQ(hunter->waypoints[0], hunter->gameObject());

  EXPECT_EQ(spawnerPath[0]->transform()->position(), (Vector3{0, 3, 0}));
  EXPECT_EQ(spawnerPath[1]->transform()->position(), (Vector3{0, 2, 0}));
  MoveEnemy* next = Enemy({}, 6);
  next->waypoints = spawnerPath;
  Frames(1);
  // The next enemy starts from the untouched first point: one frame at speed 6 takes it from y 3
  // to 2.9.
  ExpectNear(At(next), {0, 2.9f, 0});
  Frames(10);
  EXPECT_EQ(At(next), (Vector3{0, 2, 0}));
}

TEST_F(MoveEnemyTest, ADiveWaitsForTheCentredHolderFallsToTheShipsHeightAndReturnsToItsSlot) {
  Build();
  GameObject* holder = Holder({0.5f, 0, 0});
  GameObject* startHunt = GameObject::Create("ChickenStartHunt");
  MoveEnemy* e = Enemy({Point(0, 4), Point(0, 3)}, 3);
  // The holder is at x 0.5 while the enemy is parked at world x 0, so moving the holder later
  // shifts the enemy by the same amount.
  e->transform()->SetParent(holder->transform(), true);
  Frames(30);
  ASSERT_FALSE(e->beginMove);

  root->transform()->SetPosition({1, -3, 0});
  e->HeSovy = 0.1f;
  e->HeSoelapse_time = 2;
  e->ChickenHouse = holder;
  e->ChickenStartHunt = startHunt;
  e->checkInHunt = true;
  e->moveparabol(At(e), ShipPosition(), 2);
  EXPECT_FLOAT_EQ(e->PlayerY, -3);
  // The horizontal speed is the distance over the time: (1 - 0) / 2 = 0.5.
  EXPECT_FLOAT_EQ(e->vx, 0.5f);
  EXPECT_FLOAT_EQ(e->vy, 16.8f);

  // A holder at x 0.5 is too far from the centre, so the planned dive stays pending.
  Frames(10);
  EXPECT_TRUE(e->checkInHunt);
  EXPECT_EQ(e->transform()->parent(), holder->transform());
  EXPECT_EQ(At(e), (Vector3{0, 3, 0}));

  // At 0.1 the holder is close enough for the dive to start. The move of -0.4 also takes the enemy
  // to x -0.4, from where it falls.
  holder->transform()->SetPosition({0.1f, 0, 0});  // carries the enemy with it
  Frames(1);
  EXPECT_FALSE(e->checkInHunt);
  EXPECT_TRUE(e->beginHunt);
  EXPECT_EQ(e->transform()->parent(), startHunt->transform());
  EXPECT_FLOAT_EQ(At(e).z, -1);

  int frames = 0;
  // The cap ends the test with a failure instead of a hang if the dive does not finish.
  while (e->beginHunt && frames < 600) {
    Frames(1);
    ++frames;
  }
  // y = 3 + 0.1 (16.8 t - 19.8 t^2) reaches -3 after about 2.2 s.
  EXPECT_NEAR(frames, 133, 3);
  EXPECT_TRUE(e->checkOutHunt);
  EXPECT_LE(At(e).y, -3);
  EXPECT_NEAR(At(e).x, -0.4f + 0.5f * 2.2f, 0.05f);

  Frames(150);  // back at the slot, the holder still off the centre
  // It returns to x 0, where it was parked when the dive was planned, not to x -0.4 where the fall
  // began.
  EXPECT_EQ(At(e), (Vector3{0, 3, 1}));
  EXPECT_TRUE(e->checkOutHunt);
  EXPECT_EQ(e->transform()->parent(), startHunt->transform());
  // Rejoining needs a tighter fit than starting: 0.1 was enough to leave but keeps the enemy
  // waiting here, while 0.005 lets it back under the holder.
  holder->transform()->SetPosition({0.005f, 0, 0});
  Frames(1);
  EXPECT_FALSE(e->checkOutHunt);
  EXPECT_EQ(e->transform()->parent(), holder->transform());
  EXPECT_GT(e->elapse_time, 4);  // the dive clock is kept for a later dive
}

TEST_F(MoveEnemyTest, ADivePlannedUpwardsEndsOnItsFirstFrame) {
  Build();
  GameObject* holder = Holder();
  // Two equal points make a path of no length, so the enemy is parked after a single frame.
  MoveEnemy* e = Enemy({Point(0, 3), Point(0, 3)}, 3);
  Frames(1);
  e->ChickenHouse = holder;
  e->ChickenStartHunt = holder;
  e->checkInHunt = true;
  // The target height is 4 and the enemy is at 3, already below it, so the end condition holds as
  // soon as the dive starts and the enemy does not move vertically.
  e->moveparabol(At(e), {0, 4, 0}, 1);
  Frames(1);
  EXPECT_FALSE(e->beginHunt);
  EXPECT_TRUE(e->checkOutHunt);
  EXPECT_FLOAT_EQ(At(e).y, 3);
}

TEST_F(MoveEnemyTest, ScoreAddCountsTheKillAndAddsTheBonus) {
  Build();
  MoveEnemy* e = Enemy({}, 0);
  e->scoreBonus = 150;
  // Values other than zero show that ScoreAdd adds and does not overwrite: 40 + 150 = 190 and 3 +
  // 1 = 4.
  gm->SetScore(40);
  gm->SetChecklucky(3);
  e->ScoreAdd();
  EXPECT_EQ(gm->Score(), 190);
  EXPECT_EQ(gm->Checklucky(), 4);
}

TEST_F(MoveEnemyTest, TheShieldAbsorbsAContactAndAWaveEnemyGoesWithoutScore) {
  for (const char* tag : {"enemy", "boss"}) {
    SCOPED_TRACE(tag);
    Engine::Reset();
    Build();
    ship->saveZone = true;
    ship->SaveZone->SetActive(true);
    MoveEnemy* e = Enemy({}, 0, true, tag);
    // A bonus is set so that a score wrongly given for the contact would show.
    e->scoreBonus = 100;
    e->transform()->SetPosition(ShipPosition());
    Ref<GameObject> body = e->gameObject();
    Frames(3);
    EXPECT_FALSE(ship->saveZone);
    EXPECT_FALSE(ship->SaveZone->activeSelf());
    EXPECT_TRUE(root->activeSelf());
    EXPECT_FALSE(gm->gameOver);
    EXPECT_EQ(gm->Score(), 0);
    EXPECT_EQ(Vibrations(), 1);
    // The body tagged boss survives the contact; the other is destroyed.
    EXPECT_EQ(static_cast<bool>(body), std::string(tag) == "boss");
  }
}

TEST_F(MoveEnemyTest, TheChaseMarkerGoesWithItsEnemy) {
  Build();
  MoveEnemy* e = Enemy({Point(0, 3), Point(0, 2)}, 6);
  e->huntAlone = true;
  Frames(12);
  ASSERT_TRUE(e->Dot);
  // Copied beforehand, because the enemy's own Dot field cannot be read once the enemy is
  // destroyed.
  Ref<GameObject> dot = e->Dot;
  Destroy(e->gameObject());
  Frames(1);
  EXPECT_FALSE(dot);
}

}  // namespace
