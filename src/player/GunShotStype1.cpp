/*
 * Turns the ship's gun level into one volley of bullets. The clock in PlayerGun::Update calls
 * Shoot, which picks the table row of the level and sends each entry to the straight or the angled
 * helper. Both helpers read the ship's position afresh and overwrite startPosition and
 * endPosition, so after a volley these hold the flight of its last bullet.
 */
#include "player/GunShotStype1.h"

static const qv::RegisterComponent<GunShotStype1> registered("GunShotStype1");

void GunShotStype1::Shoot() {
  // Per level, 1 to 12. From level 9 the angled streams come in parallel pairs that start 0.08 to
  // 0.089 either side of the ship's centre.
  static constexpr std::array<Volley, 12> kVolleys{{
      {S(0, 0.6f)},
      {S(0.08f, 0.6f), S(-0.08f, 0.6f)},
      {S(0.15f, 0.5f), S(-0.15f, 0.5f), S(0, 0.6f)},
      {A(1.1f, 0.6f, 0), A(-1.1f, 0.6f, 0), S(0, 0.6f)},
      {A(1.8f, 0.6f, 0), A(-1.8f, 0.6f, 0), A(0.6f, 0.6f, 0), A(-0.6f, 0.6f, 0)},
      {A(2.4f, 0.6f, 0), A(-2.4f, 0.6f, 0), A(1.2f, 0.6f, 0), A(-1.2f, 0.6f, 0), S(0, 0.6f)},
      {A(2.4f, 0.6f, 0), A(-2.4f, 0.6f, 0), A(1.2f, 0.6f, 0), A(-1.2f, 0.6f, 0), S(0.1f, 0.6f), S(-0.1f, 0.6f)},
      {A(2.4f, 0.6f, 0), A(-2.4f, 0.6f, 0), A(1.2f, 0.6f, 0), A(-1.2f, 0.6f, 0), S(0.15f, 0.6f), S(-0.15f, 0.6f),
       S(0, 0.6f)},
      {A(2.4f, 0.6f, 0), A(-2.4f, 0.6f, 0), A(1.283f, 0.6f, 0.083f), A(1.117f, 0.6f, -0.083f),
       A(-1.283f, 0.6f, -0.083f), A(-1.117f, 0.6f, 0.083f), S(0.08f, 0.6f), S(-0.08f, 0.6f)},
      {A(2.486f, 0.6f, 0.086f), A(2.314f, 0.6f, -0.086f), A(-2.486f, 0.6f, -0.086f), A(-2.314f, 0.6f, 0.086f),
       A(1.283f, 0.6f, 0.083f), A(1.117f, 0.6f, -0.083f), A(-1.283f, 0.6f, -0.083f), A(-1.117f, 0.6f, 0.083f),
       S(0.08f, 0.6f), S(-0.08f, 0.6f)},
      {A(3.086f, 0.6f, 0.086f), A(2.914f, 0.6f, -0.086f), A(-3.086f, 0.6f, -0.086f), A(-2.914f, 0.6f, 0.086f),
       A(1.882f, 0.6f, 0.082f), A(1.718f, 0.6f, -0.082f), A(-1.882f, 0.6f, -0.082f), A(-1.718f, 0.6f, 0.082f),
       A(0.68f, 0.6f, 0.08f), A(0.52f, 0.6f, -0.08f), A(-0.68f, 0.6f, -0.08f), A(-0.52f, 0.6f, 0.08f)},
      {A(3.689f, 0.6f, 0.089f), A(3.511f, 0.6f, -0.089f), A(-3.689f, 0.6f, -0.089f), A(-3.511f, 0.6f, 0.089f),
       A(2.486f, 0.6f, 0.086f), A(2.314f, 0.6f, -0.086f), A(-2.486f, 0.6f, -0.086f), A(-2.314f, 0.6f, 0.086f),
       A(1.283f, 0.6f, 0.083f), A(1.117f, 0.6f, -0.083f), A(-1.283f, 0.6f, -0.083f), A(-1.117f, 0.6f, 0.083f),
       S(0.08f, 0.6f), S(-0.08f, 0.6f)},
  }};
  const int level = GunLevel();
  // Level 0, which GunLevel returns without a ship, ends here. The helpers dereference Player
  // unchecked and rely on that, and the row index relies on both bounds.
  if (level < 1 || level > 12) return;
  // Rows count from 0: level 4 takes row 3, two angled bullets and then a straight one.
  for (const Shot& shot : kVolleys[level - 1].shots()) {
    if (shot.angled) {
      InstantiateBulletRotate(shot.x, shot.y, shot.z);
    } else {
      InstantiateBullet(shot.x, shot.y);
    }
  }
}

void GunShotStype1::InstantiateBullet(float x, float y) {
  const qv::Vector3 ship = Player->transform()->position();
  // With the ship at (1, -3), S(0.08, 0.6) starts at (1.08, -2.3) and aims at (1.08, 7.5). Equal x
  // at both ends makes the flight vertical, so no turn is asked for.
  startPosition = {ship.x + x, ship.y + y + 0.1f, 0};
  endPosition = {ship.x + x, ship.y + 10.5f, 0};
  MakeBullet(bulletPrefab.get(), startPosition, endPosition, false);
}

void GunShotStype1::InstantiateBulletRotate(float x, float y, float z) {
  const qv::Vector3 ship = Player->transform()->position();
  // A pair stays parallel because its z is also contained in its x: A(1.283, 0.6, 0.083) and
  // A(1.117, 0.6, -0.083) both travel 1.2 sideways over a rise of 10.5 - 0.7 = 9.8, a turn of
  // about -7 degrees.
  startPosition = {ship.x + z, ship.y + y + 0.1f, 0};
  endPosition = {ship.x + x, ship.y + 10.5f, 0};
  MakeBullet(bulletPrefab.get(), startPosition, endPosition, true);
}
