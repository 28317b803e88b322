/*
 * Looks up a pair of template indices for the ship's level, then fires the side pair, if the level
 * has one, followed by the centre bullet. The indices point into bulletPrefab, which the scene
 * fills.
 */
#include "player/GunShotStype3.h"

static const qv::RegisterComponent<GunShotStype3> registered("GunShotStype3");

void GunShotStype3::Shoot() {
  // Per level, 1 to 12: the template of the side pair (-1: none) and of the centre bullet. From
  // level 3 the level only chooses stronger templates.
  struct Templates {
    int side;
    int centre;
  };
  // The centre index does not rise steadily: level 10 is {2, 3} and level 11 is {3, 2}, trading a
  // weaker centre for stronger sides.
  static constexpr std::array<Templates, 12> kTemplates{
      {{-1, 0}, {-1, 1}, {0, 0}, {0, 1}, {0, 2}, {1, 1}, {1, 2}, {1, 3}, {2, 2}, {2, 3}, {3, 2}, {3, 3}}};
  static constexpr Volley kSidePair{A(1.2f, 0.6f, 0.27f), A(-1.2f, 0.6f, -0.27f)};
  const int level = GunLevel();
  if (level < 1 || level > 12) return;
  const Templates t = kTemplates[level - 1];
  // The -1 has to be stopped here, since the helpers check just the upper bound of the index.
  if (t.side >= 0)
    for (const Shot& shot : kSidePair.shots()) InstantiateBulletRotate(shot.x, shot.y, shot.z, t.side);
  InstantiateBullet(0.6f, t.centre);
}

void GunShotStype3::InstantiateBullet(float y, int k) {
  const qv::Vector3 ship = Player->transform()->position();
  startPosition = {ship.x, ship.y + y, 0};
  endPosition = {ship.x, ship.y + 10.5f, 0};
  if (k < static_cast<int>(bulletPrefab.size())) MakeBullet(bulletPrefab[k].get(), startPosition, endPosition, false);
}

void GunShotStype3::InstantiateBulletRotate(float x, float y, float z, int k) {
  const qv::Vector3 ship = Player->transform()->position();
  startPosition = {ship.x + z, ship.y + y, 0};
  endPosition = {ship.x + x, ship.y + 10.5f, 0};
  // A template list shorter than the table expects drops this bullet and leaves the rest of the
  // volley alone.
  if (k < static_cast<int>(bulletPrefab.size())) MakeBullet(bulletPrefab[k].get(), startPosition, endPosition, true);
}
