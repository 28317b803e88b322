/*
 * Checks boss guns bullet by bullet: which pattern places which bullets, in what order, when, and
 * when a run counts as finished. Expected volleys are lists of offsets from the boss body,
 * compared index by index with the log that bullet copies write as they are made, so order matters
 * as much as position. Whole volleys appear in one frame; sweeps are coroutines that release one
 * bullet at a time. A run is full when countBullet reaches totalBullet, and its end sets
 * spawnedAll on the sequencer and puts the count back to 0.
 */
#include "bosses/BossShot.h"

#include <cmath>
#include <functional>
#include <numbers>
#include <string>

#include "BossRange.h"
#include "platform/core/Time.h"

using qv::Vector2;
using qv::Vector3;

namespace {

// The direction sets as the design lists them.
const std::vector<Vector2> kFan{{-4, -6.92f}, {-2.6f, -7.5f}, {-1.4f, -7.9f}, {0, -8},
                                {1.4f, -7.9f}, {2.6f, -7.5f}, {4, -6.92f}};
// Nine directions 40 degrees apart, each about 8 long. Ring B below is its mirror image in x,
// entry by entry, and its directions fall halfway between these, so the two together cover the
// circle in steps of 20 degrees.
const std::vector<Vector2> kRingA{{-1.4f, -7.9f}, {-6.13f, -5.15f}, {-8, 0}, {-6.13f, 5.15f}, {-1.4f, 7.9f},
                                  {4, -6.92f}, {7.5f, -2.73f}, {7.5f, 2.73f}, {4, 6.92f}};
const std::vector<Vector2> kRingB{{1.4f, -7.9f}, {6.13f, -5.15f}, {8, 0}, {6.13f, 5.15f}, {1.4f, 7.9f},
                                  {-4, -6.92f}, {-7.5f, -2.73f}, {-7.5f, 2.73f}, {-4, 6.92f}};
// 24 directions about 10 degrees apart, from just below left, through straight down at index 8,
// round to the upper right.
const std::vector<Vector2> kLongSweep{
    {-7.9f, -1.4f}, {-7.5f, -2.6f}, {-6.9f, -4},   {-6.13f, -5.15f}, {-5.15f, -6.13f}, {-4, -6.92f},
    {-2.6f, -7.5f}, {-1.4f, -7.9f}, {0, -8},       {1.4f, -7.9f},    {2.6f, -7.5f},    {4, -6.92f},
    {5.15f, -6.13f}, {6.13f, -5.15f}, {6.9f, -4},  {7.5f, -2.6f},    {7.9f, -1.4f},    {8, 0},
    {7.9f, 1.4f},   {7.5f, 2.6f},   {6.9f, 4},     {6.13f, 5.15f},   {5.15f, 6.13f},   {4, 6.92f}};
const std::vector<Vector2> kWayBack{{7.51f, -2.61f}, {6.91f, -4.01f}, {6.131f, -5.151f}, {5.151f, -6.131f},
                                    {4.01f, -6.921f}, {2.61f, -7.51f}, {1.41f, -7.91f}, {0.01f, -8.01f},
                                    {-1.41f, -7.91f}, {-2.61f, -7.51f}, {-4.01f, -6.921f}, {-5.151f, -6.131f},
                                    {-6.131f, -5.151f}, {-6.91f, -4.01f}, {-7.51f, -2.61f}};

// Muzzle offsets from the boss body. The R and L points mirror each other in x.
constexpr Vector2 kCentre{0, -1.7f}, kSideR{0.92f, -1.55f}, kSideL{-0.92f, -1.55f};
constexpr Vector2 kLow{0, -1.16f}, kNearR{0.64f, -0.3f}, kNearL{-0.64f, -0.3f};

// One expected bullet: start and target as offsets from the boss body, and its speed.
struct Expect {
  // The target is a point, not a direction: a bullet from muzzle m along d has m + d here.
  Vector2 from, to;
  float speed;
};
using Volley = std::vector<Expect>;

// Works out to (-1.5, -6). For an aimed shot from kCentre the way to the ship is (-1.5, -4.3),
// twice that is (-3, -8.6), and added to the muzzle it gives a target of (-3, -10.3).
constexpr Vector2 kShipFromBoss{BossRange::P.x - BossRange::B.x, BossRange::P.y - BossRange::B.y};

// Appends b after a and keeps both orders, since bullets are matched to entries by index.
Volley operator+(Volley a, const Volley& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}
// InstantiateBulletRotate: from the boss centre along v.
Volley FromCentre(const std::vector<Vector2>& set) {
  Volley v;
  for (Vector2 d : set) v.push_back({{0, 0}, d, BossRange::kSpeed});
  return v;
}
// InstantiateBulletRotateMAX: from the muzzle along each vector.
Volley From(Vector2 m, const std::vector<Vector2>& set, float speed = BossRange::kSpeed) {
  Volley v;
  for (Vector2 d : set) v.push_back({m, m + d, speed});
  return v;
}
// A straight drop to 10.5 below the boss at the template's speed.
Volley Drop(Vector2 m) { return {{m, {m.x, -10.5f}, BossRange::kTemplateSpeed}}; }
// An aimed shot flies through the ship to twice its distance from the muzzle.
Volley Aim(Vector2 m) { return {{m, m + (kShipFromBoss - m) * 2, BossRange::kSpeed}}; }

// The rotation of a picture that points up at 0 degrees. Straight down gives -90 - 90 = -180, and
// straight left 180 - 90 = 90. The result is not wrapped, so it runs from -270 to 90 and the
// bullet's rotation has to use the same form.
double Turn(Vector3 start, Vector3 target) {
  return std::atan2(double{target.y} - start.y, double{target.x} - start.x) * 180 / std::numbers::pi - 90;
}

// Must be called in the frame the bullet is made, because the position is expected to be still at
// the start. A failed ASSERT leaves only this helper; the calling test goes on.
void ExpectBullet(qv::GameObject* made, const Expect& e) {
  ASSERT_NE(made, nullptr);
  const auto* flight = made->GetComponent<BulletEnemy>();
  const Vector3 start{BossRange::B.x + e.from.x, BossRange::B.y + e.from.y, 0};
  const Vector3 target{BossRange::B.x + e.to.x, BossRange::B.y + e.to.y, 0};
  EXPECT_NEAR(flight->startPosition.x, start.x, 1e-4f);
  EXPECT_NEAR(flight->startPosition.y, start.y, 1e-4f);
  EXPECT_EQ(flight->startPosition.z, 0.0f);
  EXPECT_NEAR(flight->targetPosition.x, target.x, 1e-4f);
  EXPECT_NEAR(flight->targetPosition.y, target.y, 1e-4f);
  // The ship stands at z -2, yet an aimed bullet has to stay in the plane z 0.
  EXPECT_EQ(flight->targetPosition.z, 0.0f);
  EXPECT_FLOAT_EQ(flight->speed, e.speed);
  EXPECT_NEAR(made->transform()->position().x, start.x, 1e-4f);
  EXPECT_NEAR(made->transform()->position().y, start.y, 1e-4f);
  EXPECT_NEAR(made->transform()->rotation(), Turn(start, target), 0.01);
}

class BossShotTest : public BossRange {};

TEST_F(BossShotTest, EveryWholeVolleyPlacesItsBullets) {
  struct Row {
    int pattern;
    int countBefore;  // volleys already fired in the run
    Volley volley;
  };
  // Pattern 8 swaps its rings when the count before the volley is odd, hence the rows for 0, 1 and
  // 5. Pattern 13 adds the count to the speed, so after three volleys it fires at 6 + 3 = 9.
  // Patterns 0 and 15 make no bullets here and must leave the count alone.
  const Row rows[] = {
      {1, 0, FromCentre(kFan)},
      {2, 0, FromCentre({kShipFromBoss * 2})},
      {5, 0, Drop(kCentre) + Drop(kSideR) + Drop(kSideL) + From(kSideR, kRingA) + From(kSideL, kRingA)},
      {6, 0, Aim(kCentre) + Aim(kSideL) + Aim(kSideR)},
      {7, 0, Aim(kSideL) + From(kCentre, {{-2.6f, -7.5f}, {2.6f, -7.5f}, {0, -8}})},
      {8, 0, From(kNearR, kRingB) + From(kNearL, kRingB) + From(kLow, kRingA)},
      {8, 1, From(kNearR, kRingA) + From(kNearL, kRingA) + From(kLow, kRingB)},
      {8, 5, From(kNearR, kRingA) + From(kNearL, kRingA) + From(kLow, kRingB)},
      {9, 0, From(kNearR, kFan) + From(kNearL, kFan) + Aim(kLow)},
      {10, 0, Aim(kLow) + Aim(kNearL) + Aim(kNearR)},
      {11, 0, From(kCentre, kFan)},
      {12, 0, Aim(kCentre)},
      {13, 0, From(kCentre, kFan, kSpeed)},
      {13, 3, From(kCentre, kFan, kSpeed + 3)},
      {0, 0, {}},
      {15, 0, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE("pattern " + std::to_string(row.pattern) + " after " + std::to_string(row.countBefore));
    // Restarts the engine for each row, as the fixture itself is set up only once per test.
    // Pointers from the row before, such as boss and bullet, are replaced by SetUp.
    TearDown();
    SetUp();
    // A fire rate of 0 makes the volley due in the first frame. A run of 10 is longer than the
    // largest starting count plus one, so no row ends its run and resets the count.
    BossShot* gun = MakeGun(row.pattern, 10, 0);
    gun->countBullet = row.countBefore;
    gun->gameObject()->SetActive(true);
    Frames(1);
    // Has to stop the test on a mismatch, since the loop below indexes the log by the volley's
    // size.
    ASSERT_EQ(Made().size(), row.volley.size());
    for (size_t i = 0; i < row.volley.size(); ++i) {
      SCOPED_TRACE("bullet " + std::to_string(i));
      ExpectBullet(Made()[i].get(), row.volley[i]);
    }
    EXPECT_EQ(gun->countBullet, row.countBefore + (row.volley.empty() ? 0 : 1));
  }
}

TEST_F(BossShotTest, ARunOfThreeFansEndsInTheFrameOfTheThird) {
  // 0.51 s is 30.6 frames, so a volley falls on the 31st, and the next wait is counted from that
  // frame. At 7 bullets a fan, the third brings the total to 21.
  BossShot* gun = MakeGun(1, 3, 0.51f);  // volleys on frames 31, 62 and 93 at 60 per second
  gun->gameObject()->SetActive(true);
  Frames(30);
  EXPECT_TRUE(Made().empty());
  Frames(1);
  EXPECT_EQ(Made().size(), 7u);
  Frames(30);
  EXPECT_EQ(Made().size(), 7u);
  Frames(1);
  EXPECT_EQ(Made().size(), 14u);
  Frames(30);
  EXPECT_FALSE(control->spawnedAll);
  Frames(1);
  EXPECT_EQ(Made().size(), 21u);
  EXPECT_TRUE(control->spawnedAll);
  EXPECT_EQ(gun->countBullet, 0);
}

TEST_F(BossShotTest, EachFanOfARunIsOneUnitFasterAndANewRunStartsOver) {
  BossShot* gun = MakeGun(13, 4, 0.51f);
  gun->gameObject()->SetActive(true);
  std::vector<float> speeds;
  // Five intervals of 31 frames cover the run of four and the first fan of the next one, whose
  // speed is back at 6 because the count was reset.
  for (int frame = 0; frame < 5 * 31; ++frame) {
    const size_t before = Made().size();
    Frames(1);
    if (Made().size() > before) speeds.push_back(Made().back()->GetComponent<BulletEnemy>()->speed);
  }
  EXPECT_EQ(speeds, (std::vector<float>{kSpeed, kSpeed + 1, kSpeed + 2, kSpeed + 3, kSpeed}));
}

TEST_F(BossShotTest, WithoutTheShipADueVolleyIsSkippedAndTheClockStillMoves) {
  qv::Destroy(ship);
  BossShot* gun = MakeGun(12, 5, 0.51f);
  gun->gameObject()->SetActive(true);
  Frames(31);
  EXPECT_TRUE(Made().empty());
  // The skipped volley uses up its turn: the clock moves to this frame while the count stays at 0.
  EXPECT_FLOAT_EQ(gun->lastShotTime, qv::Time::time());
  EXPECT_EQ(gun->countBullet, 0);
  // The gun was shown while the ship was gone, so it has to find this new object by itself.
  ship = qv::GameObject::Create("Player");
  Frames(30);  // the next attempt is a whole fireRate after the skipped one
  EXPECT_TRUE(Made().empty());
  Frames(1);
  EXPECT_EQ(Made().size(), 1u);
}

TEST_F(BossShotTest, AGunWhoseRunIsFullNeverFires) {
  // With a total of 0 the run is full from the start. A fire rate of 0 would otherwise make a
  // volley due in each frame, and unlike a volley skipped for want of a ship, this leaves the
  // clock untouched.
  BossShot* gun = MakeGun(11, 0, 0);
  gun->gameObject()->SetActive(true);
  Frames(60);
  EXPECT_TRUE(Made().empty());
  EXPECT_FLOAT_EQ(gun->lastShotTime, 0);
}

// Steps 0.01 s frames until `frames` have run and checks every bullet in the frame it is made:
// one every 7 frames (0.07 s) after the sweep starts, in the order of `volley`.
void ExpectSweep(const Volley& volley, int frames, const std::function<void()>& step,
                 std::vector<int>& madeAt) {
  for (int frame = 1; frame <= frames; ++frame) {
    const size_t before = BossBulletLog::Made().size();
    step();
    for (size_t i = before; i < BossBulletLog::Made().size(); ++i) {
      madeAt.push_back(frame);
      // Bullets beyond the expected list are noted in madeAt but not compared, so the caller's
      // size check is what reports them.
      if (i < volley.size()) {
        SCOPED_TRACE("bullet " + std::to_string(i));
        ExpectBullet(BossBulletLog::Made()[i].get(), volley[i]);
      }
    }
  }
}

TEST_F(BossShotTest, SweepsFireTheirListsOneBulletEverySeventyMillisecondsThenEndTheRun) {
  // The first 17 vectors, up to and including (7.9, -1.4), where the out-and-back sweep turns.
  // With the 15 of the way back that makes 32 bullets, and 32 x 0.07 s = 2.24 s.
  const std::vector<Vector2> outward(kLongSweep.begin(), kLongSweep.begin() + 17);
  struct Row {
    int pattern;
    Volley volley;
    float seconds;
  };
  const Row rows[] = {
      {3, From({0, 0}, kLongSweep), 1.68f},
      {4, FromCentre(outward) + FromCentre(kWayBack), 2.24f},
      {14, From(kCentre, kLongSweep), 1.68f},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE("pattern " + std::to_string(row.pattern));
    TearDown();
    SetUp();
    BossShot* gun = MakeGun(row.pattern, 1, 0);
    gun->gameObject()->SetActive(true);
    Frames(1, 0.01f);  // the sweep starts
    // The sweep is counted when it starts, before its first bullet.
    EXPECT_EQ(gun->countBullet, 1);
    gun->fireRate = 100;  // no second sweep after the run ends
    // Rounded, because the float quotient may land just under 168 and a plain cast would then give
    // 167.
    const int last = static_cast<int>(std::lround(row.seconds / 0.01f));
    std::vector<int> madeAt;
    bool endedEarly = false;
    // The 50 extra frames would catch a bullet fired after the list is done. The step also watches
    // that the run does not end while bullets are still due.
    ExpectSweep(row.volley, last + 50, [&] {
      Frames(1, 0.01f);
      if (BossBulletLog::Made().size() < row.volley.size() && control->spawnedAll) endedEarly = true;
    }, madeAt);
    EXPECT_FALSE(endedEarly);
    ASSERT_EQ(madeAt.size(), row.volley.size());
    for (size_t i = 0; i < madeAt.size(); ++i) EXPECT_EQ(madeAt[i], 7 * static_cast<int>(i + 1)) << "bullet " << i;
    EXPECT_EQ(madeAt.back(), last);
    EXPECT_TRUE(control->spawnedAll);
    EXPECT_EQ(gun->countBullet, 0);
  }
}

TEST_F(BossShotTest, ASweepGoesOnFromTheVectorItStartsAtMatchedExactly) {
  // The last 8 vectors, from (7.9, -1.4) at index 16 on.
  const std::vector<Vector2> longTail(kLongSweep.begin() + 16, kLongSweep.end());
  std::vector<Vector2> outAndBackTail{{7.9f, -1.4f}};
  outAndBackTail.insert(outAndBackTail.end(), kWayBack.begin(), kWayBack.end());
  struct Row {
    const char* name;
    bool outAndBack;
    Vector2 first;
    Volley volley;
    bool endsRun;
  };
  // A vector missing from the sweep's own list still fires once, but has no successor, so the
  // sweep stops there without ending the run. Only a sweep that gets to the last vector of its
  // list ends it.
  const Row rows[] = {
      {"long sweep from (7.9, -1.4) turns on to (8, 0)", false, {7.9f, -1.4f}, From(kCentre, longTail), true},
      {"out-and-back from (7.9, -1.4) turns back at (7.51, -2.61)", true, {7.9f, -1.4f},
       FromCentre(outAndBackTail), true},
      {"long sweep from a vector on no list", false, {8.5f, 0}, From(kCentre, {{8.5f, 0}}), false},
      {"long sweep from a vector of the way back", false, {7.51f, -2.61f}, From(kCentre, {{7.51f, -2.61f}}), false},
      {"out-and-back from a vector past its turn", true, {8, 0}, FromCentre({{8, 0}}), false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TearDown();
    SetUp();
    BossShot* gun = MakeGun(0, 5, 0);  // fires nothing by itself
    gun->gameObject()->SetActive(true);
    // A count other than 0 shows whether the sweep reset it.
    gun->countBullet = 2;
    if (row.outAndBack)
      gun->StartCoroutine(gun->Wait2(row.first.x, row.first.y));
    else
      gun->StartCoroutine(gun->Wait(kCentre.x, kCentre.y, row.first.x, row.first.y));
    std::vector<int> madeAt;
    ExpectSweep(row.volley, 7 * static_cast<int>(row.volley.size()) + 50, [] { Frames(1, 0.01f); }, madeAt);
    EXPECT_EQ(madeAt.size(), row.volley.size());
    EXPECT_EQ(control->spawnedAll, row.endsRun);
    EXPECT_EQ(gun->countBullet, row.endsRun ? 0 : 2);
  }
}

TEST_F(BossShotTest, HidingTheGunLevelStopsItsSweepWithoutEndingTheRun) {
  BossShot* gun = MakeGun(3, 1, 0);
  gun->gameObject()->SetActive(true);
  // One frame to start the sweep, then 7 for each of five bullets.
  Frames(1 + 7 * 5, 0.01f);
  ASSERT_EQ(Made().size(), 5u);
  gun->gameObject()->SetActive(false);
  // 3 s, well over the 1.33 s that the other 19 bullets would need.
  Frames(300, 0.01f);
  EXPECT_EQ(Made().size(), 5u);
  EXPECT_FALSE(control->spawnedAll);
  EXPECT_EQ(gun->countBullet, 1);
}

TEST_F(BossShotTest, ShortFireRateOverlapsSweepsUntilTheRunIsFullAndTheFirstToFinishEndsIt) {
  // 0.205 s takes 21 frames of 0.01 s, while a sweep takes 168, so three sweeps run side by side.
  BossShot* gun = MakeGun(3, 3, 0.205f);
  gun->gameObject()->SetActive(true);
  Frames(63, 0.01f);  // sweeps start at frames 21, 42 and 63
  EXPECT_EQ(gun->countBullet, 3);
  Frames(125, 0.01f);  // no fourth while the run is full
  EXPECT_EQ(gun->countBullet, 3);
  EXPECT_FALSE(control->spawnedAll);
  // Frame 189, which is 21 + 24 x 7. By now the second sweep has had 147 frames and made 21
  // bullets, the third 126 frames and 18.
  Frames(1, 0.01f);  // the first sweep fires its 24th bullet
  EXPECT_TRUE(control->spawnedAll);
  EXPECT_EQ(gun->countBullet, 0);
  EXPECT_EQ(Made().size(), 24u + 21u + 18u);
}

}  // namespace
