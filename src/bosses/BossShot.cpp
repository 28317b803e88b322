/*
 * Fires a boss's bullet patterns. Update decides when a volley is due and passes the ship's
 * position to Fire, which picks the pattern by valueStypeGun. The launch helpers write
 * startPosition and endPosition, and Launch reads them at once to place, aim and turn one bullet,
 * so both must be set before each call. Ordinary patterns count volleys in countBullet until
 * totalBullet is reached, whereas sweeps run as coroutines and end the run themselves; either way
 * EndRun tells the boss's control and resets the count.
 */
#include "bosses/BossShot.h"

#include <array>
#include <cmath>
#include <span>

#include "bosses/BulletBossControl.h"
#include "enemies/BulletEnemy.h"
#include "platform/core/Time.h"
#include "pool/ObjectPoolExtensions.h"

using qv::GameObject;
using qv::Vector2;
using qv::Vector3;

static const qv::RegisterComponent<BossShot> registered("BossShot");

void BossShot::Fields(qv::FieldList<BossShot, qv::Component>& f) {
  f.Add("fireRate", &BossShot::fireRate)
      .Add("speedBullet", &BossShot::speedBullet)
      .Add("lastShotTime", &BossShot::lastShotTime)
      .Add("bulletPrefab", &BossShot::bulletPrefab)
      .Add("bulletBossControl", &BossShot::bulletBossControl)
      .Add("Boss", &BossShot::Boss)
      .Add("totalBullet", &BossShot::totalBullet)
      .Add("countBullet", &BossShot::countBullet)
      .Add("valueStypeGun", &BossShot::valueStypeGun)
      .Add("startPosition", &BossShot::startPosition)
      .Add("endPosition", &BossShot::endPosition);
}

namespace {

// Each vector runs from a bullet's start to its target, about 8 units long.
constexpr std::array<Vector2, 7> kFan{{{-4, -6.92f}, {-2.6f, -7.5f}, {-1.4f, -7.9f}, {0, -8},
                                        {1.4f, -7.9f}, {2.6f, -7.5f}, {4, -6.92f}}};
// Nine directions 40 degrees apart, at 20, 60, 100 and so on up to 340 degrees.
constexpr std::array<Vector2, 9> kRingA{{{-1.4f, -7.9f}, {-6.13f, -5.15f}, {-8, 0}, {-6.13f, 5.15f}, {-1.4f, 7.9f},
                                          {4, -6.92f}, {7.5f, -2.73f}, {7.5f, 2.73f}, {4, 6.92f}}};
// The first ring mirrored left to right, which puts its bullets at 0, 40, 80 and so on: exactly in
// the gaps of the other.
constexpr std::array<Vector2, 9> kRingB{{{1.4f, -7.9f}, {6.13f, -5.15f}, {8, 0}, {6.13f, 5.15f}, {1.4f, 7.9f},
                                          {-4, -6.92f}, {-7.5f, -2.73f}, {-7.5f, 2.73f}, {-4, 6.92f}}};

// The long sweep turns counter-clockwise from about 190 degrees to 60.
constexpr std::array<Vector2, 24> kLongSweep{{
    {-7.9f, -1.4f}, {-7.5f, -2.6f}, {-6.9f, -4}, {-6.13f, -5.15f}, {-5.15f, -6.13f}, {-4, -6.92f},
    {-2.6f, -7.5f}, {-1.4f, -7.9f}, {0, -8},     {1.4f, -7.9f},    {2.6f, -7.5f},    {4, -6.92f},
    {5.15f, -6.13f}, {6.13f, -5.15f}, {6.9f, -4}, {7.5f, -2.6f},   {7.9f, -1.4f},    {8, 0},
    {7.9f, 1.4f},   {7.5f, 2.6f},   {6.9f, 4},   {6.13f, 5.15f},   {5.15f, 6.13f},   {4, 6.92f}}};

// The out-and-back sweep goes out along the first 17 vectors of the long sweep and comes back
// along vectors a hundredth off, so that every vector on it has exactly one successor.
constexpr int kOutward = 17;
// Exact repeats would trap the sweep: a second {7.5, -2.6} would match the outward one at index
// 15, go on to index 16, come back to index 17 and repeat without end.
constexpr std::array<Vector2, 15> kWayBack{{{7.51f, -2.61f}, {6.91f, -4.01f}, {6.131f, -5.151f}, {5.151f, -6.131f},
                                             {4.01f, -6.921f}, {2.61f, -7.51f}, {1.41f, -7.91f}, {0.01f, -8.01f},
                                             {-1.41f, -7.91f}, {-2.61f, -7.51f}, {-4.01f, -6.921f},
                                             {-5.151f, -6.131f}, {-6.131f, -5.151f}, {-6.91f, -4.01f},
                                             {-7.51f, -2.61f}}};
constexpr std::array<Vector2, kOutward + kWayBack.size()> kOutAndBack = [] {
  std::array<Vector2, kOutward + kWayBack.size()> all{};
  for (int i = 0; i < kOutward; ++i) all[i] = kLongSweep[i];
  for (size_t i = 0; i < kWayBack.size(); ++i) all[kOutward + i] = kWayBack[i];
  return all;
}();

// Seconds before each bullet of a sweep: the 24 of the long sweep take about 1.7 s, the 32 of the
// out-and-back one about 2.2 s.
constexpr float kSweepStep = 0.07f;

// Muzzles, as offsets from the boss body.
constexpr Vector2 kCentre{0, -1.7f};
constexpr Vector2 kSideRight{0.92f, -1.55f};
constexpr Vector2 kSideLeft{-0.92f, -1.55f};
constexpr Vector2 kLowCentre{0, -1.16f};
constexpr Vector2 kNearRight{0.64f, -0.3f};
constexpr Vector2 kNearLeft{-0.64f, -0.3f};

// The vector after `v` on `sweep`: `sweep.end()` after its last one, null when `v` is not on it.
// Vectors are matched exactly, as listed.
const Vector2* Successor(std::span<const Vector2> sweep, Vector2 v) {
  // For the last vector this gives the address one past the end, which callers must compare with
  // before reading through it.
  for (size_t i = 0; i < sweep.size(); ++i)
    if (sweep[i] == v) return sweep.data() + i + 1;
  return nullptr;
}

}  // namespace

void BossShot::Update() {
  const float now = qv::Time::time();
  // fireRate is a gap in seconds, not a frequency: at 0.5, a volley at 2.0 holds the next back
  // until after 2.5.
  if (now - lastShotTime <= fireRate) return;
  if (countBullet >= totalBullet) return;
  GameObject* ship = GameObject::Find("Player");
  if (ship && Boss) Fire(ship->transform()->position());
  // The time moves on even when no ship was found, so the next search also waits out the gap;
  // countBullet stays as it was.
  lastShotTime = now;
}

// Boss must not be null here, which Update checks. Cases that break count as one volley, however
// many bullets they fire; the sweeps return early because their coroutine calls EndRun after the
// last bullet.
void BossShot::Fire(Vector3 ship) {
  switch (valueStypeGun) {
    case 1:
      for (Vector2 v : kFan) InstantiateBulletRotate(v.x, v.y);
      break;
    case 2: {
      const Vector3 b = Boss->transform()->position();
      // Doubling carries the bullet through the ship and beyond: from a boss at (0, 4) with the
      // ship at (1, -2), the vector is (2, -12) and the target (2, -8).
      InstantiateBulletRotate(2 * (ship.x - b.x), 2 * (ship.y - b.y));
      break;
    }
    case 3:
      StartCoroutine(Wait(0, 0, kLongSweep[0].x, kLongSweep[0].y));
      // Counted when the sweep starts, so Update starts no more of them once totalBullet is
      // reached.
      ++countBullet;
      return;
    case 4:
      StartCoroutine(Wait2(kOutAndBack[0].x, kOutAndBack[0].y));
      ++countBullet;
      return;
    case 5:
      InstantiateBullet(kCentre.x, kCentre.y);
      InstantiateBullet(kSideRight.x, kSideRight.y);
      InstantiateBullet(kSideLeft.x, kSideLeft.y);
      RingA(kSideRight);
      RingA(kSideLeft);
      break;
    case 6:
      Aimed(kCentre, ship);
      Aimed(kSideLeft, ship);
      Aimed(kSideRight, ship);
      break;
    case 7:
      Aimed(kSideLeft, ship);
      for (Vector2 v : {Vector2{-2.6f, -7.5f}, Vector2{2.6f, -7.5f}, Vector2{0, -8}})
        InstantiateBulletRotateMAX(kCentre.x, kCentre.y, v.x, v.y);
      break;
    case 8:
      // Only the first volley of a run uses this arrangement; later ones swap the two rings
      // between the side muzzles and the centre.
      if (countBullet == 0) {
        RingB(kNearRight);
        RingB(kNearLeft);
        RingA(kLowCentre);
      } else {
        RingA(kNearRight);
        RingA(kNearLeft);
        RingB(kLowCentre);
      }
      break;
    case 9:
      Fan(kNearRight);
      Fan(kNearLeft);
      Aimed(kLowCentre, ship);
      break;
    case 10:
      Aimed(kLowCentre, ship);
      Aimed(kNearLeft, ship);
      Aimed(kNearRight, ship);
      break;
    case 11:
      Fan(kCentre);
      break;
    case 12:
      Aimed(kCentre, ship);
      break;
    case 13:
      // Each volley of the run is one unit faster than the last: with speedBullet 5 they leave at
      // 5, 6, 7 and so on.
      for (Vector2 v : kFan)
        InstantiateBulletRotateMAXSPEED(speedBullet + static_cast<float>(countBullet), kCentre.x, kCentre.y, v.x, v.y);
      break;
    case 14:
      StartCoroutine(Wait(kCentre.x, kCentre.y, kLongSweep[0].x, kLongSweep[0].y));
      ++countBullet;
      return;
    default:
      return;
  }
  if (++countBullet >= totalBullet) EndRun();
}

void BossShot::Fan(Vector2 muzzle) {
  for (Vector2 v : kFan) InstantiateBulletRotateMAX(muzzle.x, muzzle.y, v.x, v.y);
}

void BossShot::RingA(Vector2 muzzle) {
  for (Vector2 v : kRingA) InstantiateBulletRotateMAX(muzzle.x, muzzle.y, v.x, v.y);
}

void BossShot::RingB(Vector2 muzzle) {
  for (Vector2 v : kRingB) InstantiateBulletRotateMAX(muzzle.x, muzzle.y, v.x, v.y);
}

// Through the ship's current position, to a point twice as far from the muzzle.
void BossShot::Aimed(Vector2 muzzle, Vector3 ship) {
  const Vector3 b = Boss->transform()->position();
  // The muzzle offset is subtracted so that the line starts at the muzzle, not the body. With the
  // boss at (0, 4), muzzle (0.92, -1.55) and ship (0, -2), the bullet runs from (0.92, 2.45) to
  // (-0.92, -6.45), and the ship is exactly halfway.
  InstantiateBulletRotateMAX(muzzle.x, muzzle.y, 2 * (ship.x - b.x - muzzle.x), 2 * (ship.y - b.y - muzzle.y));
}

void BossShot::InstantiateBullet(float x, float y) {
  if (!Boss) return;
  const Vector3 b = Boss->transform()->position();
  startPosition = {b.x + x, b.y + y, 0};
  // Straight down, to a depth measured from the body rather than the muzzle. Unlike the other
  // helpers, this one does not set the bullet's speed.
  endPosition = {b.x + x, b.y - 10.5f, 0};
  Launch();
}

void BossShot::InstantiateBulletRotate(float x, float y) {
  if (!Boss) return;
  const Vector3 b = Boss->transform()->position();
  startPosition = {b.x, b.y, 0};
  endPosition = {b.x + x, b.y + y, 0};
  if (BulletEnemy* bullet = Launch()) bullet->speed = speedBullet;
}

void BossShot::InstantiateBulletRotateMAX(float x, float y, float a, float b) {
  InstantiateBulletRotateMAXSPEED(speedBullet, x, y, a, b);
}

void BossShot::InstantiateBulletRotateMAXSPEED(float z, float x, float y, float a, float b) {
  if (!Boss) return;
  const Vector3 boss = Boss->transform()->position();
  startPosition = {boss.x + x, boss.y + y, 0};
  endPosition = {boss.x + x + a, boss.y + y + b, 0};
  if (BulletEnemy* bullet = Launch()) bullet->speed = z;
}

// Returns null when nothing was spawned or the copy has no BulletEnemy, so callers test the result
// before setting a speed.
BulletEnemy* BossShot::Launch() {
  GameObject* copy = ObjectPoolExtensions::Spawn(bulletPrefab.get(), startPosition);
  if (!copy) return nullptr;
  auto* bullet = copy->GetComponent<BulletEnemy>();
  if (bullet) {
    bullet->startPosition = startPosition;
    bullet->targetPosition = endPosition;
  }
  const Vector3 d = endPosition - startPosition;
  // Taking off 90 degrees makes rotation 0 mean flying straight up: a shot to the right has angle
  // 0 and is turned to -90.
  copy->transform()->SetRotation(std::atan2(d.y, d.x) * qv::Mathf::Rad2Deg - 90);
  return bullet;
}

// Each bullet of a sweep is one wait and one shot; the vector just fired picks the next one.
qv::Routine BossShot::Wait(float a, float b, float x, float y) {
  Vector2 v{x, y};
  for (;;) {
    // The wait comes first, so even the first bullet leaves one step after Fire.
    co_await qv::WaitForSeconds(kSweepStep);
    InstantiateBulletRotateMAX(a, b, v.x, v.y);
    const Vector2* next = Successor(kLongSweep, v);
    if (!next) co_return;  // a vector off the list fires once and ends nothing
    if (next == kLongSweep.data() + kLongSweep.size()) {
      EndRun();
      co_return;
    }
    v = *next;
  }
}

// Works like Wait, but fires from the boss's body and follows the out-and-back list.
qv::Routine BossShot::Wait2(float x, float y) {
  Vector2 v{x, y};
  for (;;) {
    co_await qv::WaitForSeconds(kSweepStep);
    InstantiateBulletRotate(v.x, v.y);
    const Vector2* next = Successor(kOutAndBack, v);
    if (!next) co_return;
    if (next == kOutAndBack.data() + kOutAndBack.size()) {
      EndRun();
      co_return;
    }
    v = *next;
  }
}

void BossShot::EndRun() {
  if (bulletBossControl)
    if (auto* control = bulletBossControl->GetComponent<BulletBossControl>()) control->spawnedAll = true;
  // Reset even without a control object, which lets Update begin another run once the gap has
  // passed.
  countBullet = 0;
}
