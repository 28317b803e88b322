/*
 * Fires a volley of vertical bullets and sets the pace of the next one, both chosen by the ship's
 * level. PlayerGun::Update calls Shoot and then compares its clock with the fireRate left here.
 */
#include "player/GunShotStype2.h"

#include <algorithm>

static const qv::RegisterComponent<GunShotStype2> registered("GunShotStype2");

void GunShotStype2::Shoot() {
  // Per level, 1 to 12: the interval until the next volley. The volley widens up to level 5;
  // from level 6 only the interval shrinks.
  static constexpr std::array<float, 12> kFireRate{0.1f,   0.1f,   0.1f,   0.1f,   0.1f,   0.091f,
                                                   0.083f, 0.075f, 0.067f, 0.059f, 0.051f, 0.045f};
  static constexpr std::array<Volley, 5> kVolleys{{
      {S(0, 0.6f)},
      {S(0.1f, 0.6f), S(-0.1f, 0.6f)},
      {S(0.2f, 0.5f), S(-0.2f, 0.5f), S(0, 0.6f)},
      {S(0.24f, 0.5f), S(-0.24f, 0.5f), S(0.08f, 0.6f), S(-0.08f, 0.6f)},
      {S(0.24f, 0.45f), S(-0.24f, 0.45f), S(0.12f, 0.52f), S(-0.12f, 0.52f), S(0, 0.6f)},
  }};
  const int level = GunLevel();
  if (level < 1 || level > 12) return;
  // Replaces the value read from the scene, which therefore times just the wait before the first
  // volley. A level gained between volleys changes the interval from the next volley on.
  fireRate = kFireRate[level - 1];
  // Levels above 5 reuse the fifth row: level 8 gives min(8, 5) - 1 = 4, five bullets, with an
  // interval of 0.075.
  for (const Shot& shot : kVolleys[std::min(level, 5) - 1].shots()) InstantiateBullet(shot.x, shot.y);
}

void GunShotStype2::InstantiateBullet(float x, float y) {
  const qv::Vector3 ship = Player->transform()->position();
  startPosition = {ship.x + x, ship.y + y, 0};
  endPosition = {ship.x + x, ship.y + 10.5f, 0};
  MakeBullet(bulletPrefab.get(), startPosition, endPosition, false);
}
