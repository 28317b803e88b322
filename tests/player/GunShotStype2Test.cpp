#include "player/GunShotStype2.h"

#include "GunRange.h"
#include "platform/core/Time.h"

namespace {

struct Level {
  int level;
  float fireRate;
  const char* volley;  // "as level 5" repeats level 5's bullets
};

// The style-2 table as the game's design gives it.
const Level kStyle2[] = {
    {1, 0.1f, "S(0, 0.6)"},
    {2, 0.1f, "S(0.1, 0.6), S(−0.1, 0.6)"},
    {3, 0.1f, "S(0.2, 0.5), S(−0.2, 0.5), S(0, 0.6)"},
    {4, 0.1f, "S(0.24, 0.5), S(−0.24, 0.5), S(0.08, 0.6), S(−0.08, 0.6)"},
    {5, 0.1f, "S(0.24, 0.45), S(−0.24, 0.45), S(0.12, 0.52), S(−0.12, 0.52), S(0, 0.6)"},
    {6, 0.091f, "as level 5"},
    {7, 0.083f, "as level 5"},
    {8, 0.075f, "as level 5"},
    {9, 0.067f, "as level 5"},
    {10, 0.059f, "as level 5"},
    {11, 0.051f, "as level 5"},
    {12, 0.045f, "as level 5"},
};

class GunShotStype2Test : public GunRange {
 protected:
  GunShotStype2* Gun(int level) {
    ship->valuegun = level;
    auto* gun = MakeGun<GunShotStype2>();
    gun->bulletPrefab = BulletTemplate("bullet_s2");
    gun->fireRate = 0.21f;  // the scene's value only governs the wait before the first volley
    gun->gameObject()->SetActive(true);
    return gun;
  }
};

TEST_F(GunShotStype2Test, EveryLevelSetsItsIntervalAndFiresItsTableStraightUp) {
  for (const Level& row : kStyle2) {
    SCOPED_TRACE("level " + std::to_string(row.level));
    TearDown();
    SetUp();
    GunShotStype2* gun = Gun(row.level);
    Frames(12);
    EXPECT_EQ(Made().size(), 0u);  // the scene's interval has not passed yet
    Frames(1);
    EXPECT_FLOAT_EQ(gun->fireRate, row.fireRate);

    // S(x, y): from (X + x, Y + y) straight up to (X + x, Y + 10.5).
    const std::string volley = row.volley == std::string("as level 5") ? kStyle2[4].volley : row.volley;
    const std::vector<Shot> shots = ParseVolley(volley);
    std::vector<qv::Vector3> starts, targets;
    for (const Shot& s : shots) {
      starts.push_back({X + s.args[0], Y + s.args[1], 0});
      targets.push_back({X + s.args[0], Y + 10.5f, 0});
    }
    ExpectVolley(shots, starts, targets, std::vector<bool>(shots.size(), false));
  }
}

TEST_F(GunShotStype2Test, LevelEightFiresAtMostOncePerFrameAndHalvesWithTheLiftedFinger) {
  // Frames of 1/50 s: more than 0.075 s of game time lie 4 frames apart at full speed, 8 at half.
  struct Case {
    float timeScale;
    size_t volleys;
  };
  for (Case c : {Case{1, 25}, Case{0.5f, 13}}) {
    SCOPED_TRACE(c.timeScale);
    TearDown();
    SetUp();
    Gun(8)->fireRate = 0;
    qv::Time::SetTimeScale(c.timeScale);
    for (int i = 0; i < 100; ++i) qv::Engine::Step(1.0f / 50);
    EXPECT_EQ(Made().size(), c.volleys * 5);
  }
}

}  // namespace
