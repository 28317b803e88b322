#include "player/GunShotStype3.h"

#include "GunRange.h"
#include "player/GunShotStype1.h"
#include "player/GunShotStype2.h"

namespace {

struct Level {
  int level;
  const char* side;  // template of the side pair
  int centre;        // template of the centre bullet
};

// The style-3 table as the game's design gives it.
const Level kStyle3[] = {
    {1, "no side pair", 0},
    {2, "no side pair", 1},
    {3, "0", 0},
    {4, "0", 1},
    {5, "0", 2},
    {6, "1", 1},
    {7, "1", 2},
    {8, "1", 3},
    {9, "2", 2},
    {10, "2", 3},
    {11, "3", 2},
    {12, "3", 3},
};

// Every volley: an optional side pair, then the centre bullet.
const char* const kSidePair = "A3(1.2, 0.6, 0.27, k), A3(\u22121.2, 0.6, \u22120.27, k)";
const char* const kCentre = "C(0.6, c)";

class GunShotStype3Test : public GunRange {
 protected:
  GunShotStype3* Gun(int level) {
    ship->valuegun = level;
    auto* gun = MakeGun<GunShotStype3>();
    for (int k = 0; k < 4; ++k) gun->bulletPrefab.push_back(BulletTemplate("bullet_s3_" + std::to_string(k)));
    gun->fireRate = 0;  // the first frame fires
    gun->gameObject()->SetActive(true);
    return gun;
  }
};

// The volley text with the level's templates put in for k and c.
std::string VolleyOf(const Level& row) {
  auto fill = [](std::string text, char name, const std::string& value) {
    text.replace(text.find(std::string(", ") + name + ")") + 2, 1, value);
    return text;
  };
  std::string volley = fill(kCentre, 'c', std::to_string(row.centre));
  if (row.side != std::string("no side pair")) {
    std::string pair = kSidePair;
    pair = fill(fill(pair, 'k', row.side), 'k', row.side);
    volley = pair + ", " + volley;
  }
  return volley;
}

TEST_F(GunShotStype3Test, EveryLevelFiresItsTemplatesFromTheShip) {
  for (const Level& row : kStyle3) {
    SCOPED_TRACE("level " + std::to_string(row.level));
    TearDown();
    SetUp();
    Gun(row.level);
    Frames(1);

    // C(y, k): from (X, Y + y) straight up to (X, Y + 10.5).
    // A3(x, y, z, k): from (X + z, Y + y) to (X + x, Y + 10.5), turned along the flight.
    const std::vector<Shot> shots = ParseVolley(VolleyOf(row));
    std::vector<qv::Vector3> starts, targets;
    std::vector<bool> turned;
    for (const Shot& s : shots) {
      const bool angled = s.kind == "A3";
      if (angled) {
        starts.push_back({X + s.args[2], Y + s.args[1], 0});
        targets.push_back({X + s.args[0], Y + 10.5f, 0});
      } else {
        starts.push_back({X, Y + s.args[0], 0});
        targets.push_back({X, Y + 10.5f, 0});
      }
      turned.push_back(angled);
    }
    ExpectVolley(shots, starts, targets, turned);
    for (size_t i = 0; i < shots.size() && i < Made().size(); ++i) {
      const int k = static_cast<int>(shots[i].args.back());
      EXPECT_EQ(Made()[i]->name(), "bullet_s3_" + std::to_string(k)) << "bullet " << i;
    }
  }
}

TEST_F(GunShotStype3Test, NoLevelOutsideOneToTwelveFiresAtAnyStyle) {
  for (int level : {0, 13}) {
    SCOPED_TRACE(level);
    TearDown();
    SetUp();
    Gun(level);
    auto* one = MakeGun<GunShotStype1>();
    one->bulletPrefab = BulletTemplate("bullet_s1");
    one->gameObject()->SetActive(true);
    auto* two = MakeGun<GunShotStype2>();
    two->bulletPrefab = BulletTemplate("bullet_s2");
    two->gameObject()->SetActive(true);
    Frames(60);
    EXPECT_TRUE(Made().empty());
  }
}

}  // namespace
