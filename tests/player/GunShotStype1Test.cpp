/*
 * Fires the style-1 gun from a ship at a known place and compares its volleys with a table for gun
 * levels 1 to 12. The gun is made hidden, given its fields and then shown, after which frames are
 * stepped and the bullets made so far are read in order. Further tests pin the lean of angled
 * bullets to fixed degrees, the wait between volleys, the halt at game over, and the looping sound
 * that starts when the gun is shown.
 */
#include "player/GunShotStype1.h"

#include "GunRange.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Time.h"
#include "platform/headless/AudioRecorder.h"
#include "shared/FXSound.h"

namespace {

// One row of the table. The order of shots in the text matters, since bullets are compared with it
// in the order they are made.
struct Level {
  int level;
  const char* volley;
};

// The style-1 table as the game's design gives it.
const Level kStyle1[] = {
      {1, "S(0, 0.6)"},
      {2, "S(0.08, 0.6), S(−0.08, 0.6)"},
      {3, "S(0.15, 0.5), S(−0.15, 0.5), S(0, 0.6)"},
      {4, "A(1.1, 0.6, 0), A(−1.1, 0.6, 0), S(0, 0.6)"},
      {5, "A(1.8, 0.6, 0), A(−1.8, 0.6, 0), A(0.6, 0.6, 0), A(−0.6, 0.6, 0)"},
      {6, "A(2.4, 0.6, 0), A(−2.4, 0.6, 0), A(1.2, 0.6, 0), A(−1.2, 0.6, 0), S(0, 0.6)"},
      {7, "A(2.4, 0.6, 0), A(−2.4, 0.6, 0), A(1.2, 0.6, 0), A(−1.2, 0.6, 0), S(0.1, 0.6), S(−0.1, 0.6)"},
      {8, "A(2.4, 0.6, 0), A(−2.4, 0.6, 0), A(1.2, 0.6, 0), A(−1.2, 0.6, 0), S(0.15, 0.6), S(−0.15, 0.6), S(0, 0.6)"},
      {9, "A(2.4, 0.6, 0), A(−2.4, 0.6, 0), A(1.283, 0.6, 0.083), A(1.117, 0.6, −0.083), A(−1.283, 0.6, −0.083), A(−1.117, 0.6, 0.083), S(0.08, 0.6), S(−0.08, 0.6)"},
      {10, "A(2.486, 0.6, 0.086), A(2.314, 0.6, −0.086), A(−2.486, 0.6, −0.086), A(−2.314, 0.6, 0.086), A(1.283, 0.6, 0.083), A(1.117, 0.6, −0.083), A(−1.283, 0.6, −0.083), A(−1.117, 0.6, 0.083), S(0.08, 0.6), S(−0.08, 0.6)"},
      {11, "A(3.086, 0.6, 0.086), A(2.914, 0.6, −0.086), A(−3.086, 0.6, −0.086), A(−2.914, 0.6, 0.086), A(1.882, 0.6, 0.082), A(1.718, 0.6, −0.082), A(−1.882, 0.6, −0.082), A(−1.718, 0.6, 0.082), A(0.68, 0.6, 0.08), A(0.52, 0.6, −0.08), A(−0.68, 0.6, −0.08), A(−0.52, 0.6, 0.08)"},
      {12, "A(3.689, 0.6, 0.089), A(3.511, 0.6, −0.089), A(−3.689, 0.6, −0.089), A(−3.511, 0.6, 0.089), A(2.486, 0.6, 0.086), A(2.314, 0.6, −0.086), A(−2.486, 0.6, −0.086), A(−2.314, 0.6, 0.086), A(1.283, 0.6, 0.083), A(1.117, 0.6, −0.083), A(−1.283, 0.6, −0.083), A(−1.117, 0.6, 0.083), S(0.08, 0.6), S(−0.08, 0.6)"},
};

class GunShotStype1Test : public GunRange {};

TEST_F(GunShotStype1Test, EveryLevelFiresItsTableFromTheShip) {
  for (const Level& row : kStyle1) {
    SCOPED_TRACE("level " + std::to_string(row.level));
    TearDown();
    SetUp();
    ship->valuegun = row.level;
    auto* gun = MakeGun<GunShotStype1>();
    gun->bulletPrefab = BulletTemplate("bullet_s1");
    gun->fireRate = 0;  // the first frame fires
    gun->gameObject()->SetActive(true);
    Frames(1);

    // S(x, y): from (X + x, Y + y + 0.1) straight up to (X + x, Y + 10.5).
    // A(x, y, z): from (X + z, Y + y + 0.1) to (X + x, Y + 10.5), turned along the flight.
    const std::vector<Shot> shots = ParseVolley(row.volley);
    std::vector<qv::Vector3> starts, targets;
    std::vector<bool> turned;
    for (const Shot& s : shots) {
      const bool angled = s.kind == "A";
      // An A shot has its own start offset as third argument, while an S shot starts and ends at
      // the same x. With the ship at (0.7, −3.1), A(1.1, 0.6, 0) goes from (0.7, −2.4) to (1.8,
      // 7.4).
      const float from = angled ? s.args[2] : s.args[0];
      starts.push_back({X + from, Y + s.args[1] + 0.1f, 0});
      targets.push_back({X + s.args[0], Y + 10.5f, 0});
      turned.push_back(angled);
    }
    ExpectVolley(shots, starts, targets, turned);
  }
}

TEST_F(GunShotStype1Test, AngledBulletsLeanAsTheDesignSays) {
  struct Case {
    int level;
    size_t bullet;
    double lean;  // degrees, counter-clockwise
  };
  // Fixed degrees check the angle without the formula that ExpectVolley uses. At level 4 the first
  // bullet goes 1.1 right and 9.8 up, and atan(1.1 / 9.8) is 6.4°, negative because it leans
  // right. At level 12 it is 3.6 over 9.8, or 20.2°.
  for (Case c : {Case{4, 0, -6.4}, Case{4, 1, 6.4}, Case{12, 0, -20.2}, Case{12, 3, 20.2}}) {
    SCOPED_TRACE("level " + std::to_string(c.level) + " bullet " + std::to_string(c.bullet));
    TearDown();
    SetUp();
    ship->valuegun = c.level;
    auto* gun = MakeGun<GunShotStype1>();
    gun->bulletPrefab = BulletTemplate("bullet_s1");
    // The interval keeps its default here, so the test relies on that being short enough for the
    // first frame to fire.
    gun->gameObject()->SetActive(true);
    Frames(1);
    ASSERT_GT(Made().size(), c.bullet);
    EXPECT_NEAR(Made()[c.bullet]->transform()->rotation(), c.lean, 0.05);
  }
}

TEST_F(GunShotStype1Test, VolleysComeWhenMoreThanTheIntervalHasPassedAndStopWithTheRun) {
  ship->valuegun = 1;
  auto* gun = MakeGun<GunShotStype1>();
  gun->bulletPrefab = BulletTemplate("bullet_s1");
  gun->fireRate = 0.09f;  // six frames of 1/60 s are the first more than 0.09 s
  gun->gameObject()->SetActive(true);
  Frames(5);
  EXPECT_EQ(Made().size(), 0u);
  Frames(1);
  EXPECT_EQ(Made().size(), 1u);
  // Eleven frames make 0.183 s, more than twice the interval, yet there is still one volley. The
  // wait starts afresh at each volley and does not carry over the time by which the last one was
  // late.
  Frames(5);
  EXPECT_EQ(Made().size(), 1u);
  Frames(1);
  EXPECT_EQ(Made().size(), 2u);

  gm->gameOver = true;
  Frames(60);
  EXPECT_EQ(Made().size(), 2u);
  gm->gameOver = false;  // a revive: the wait has long passed
  Frames(1);
  // One volley only: those that would have fallen in the 60 silent frames are not made up for.
  EXPECT_EQ(Made().size(), 3u);
}

TEST_F(GunShotStype1Test, ShowingTheGunStartsItsLoopingSoundUnlessTheGameIsPaused) {
  qv::GameObject* fxObject = qv::GameObject::Create("FXSound");
  fxObject->SetActive(false);
  fxObject->AddComponent<qv::AudioSource>();
  auto* fx = fxObject->AddComponent<FXSound>();
  fx->SoundGun = qv::GameObject::Create("SoundGun", fxObject->transform())->AddComponent<qv::AudioSource>();
  fx->PlayerGun1 = qv::AudioClip::Find("PlayerGun1");
  fxObject->SetActive(true);
  auto* gun = MakeGun<GunShotStype1>();
  gun->bulletPrefab = BulletTemplate("bullet_s1");

  // A time scale of 0 is the pause. The sound is decided at the moment the gun is shown, so the
  // gun is hidden and shown again once time runs.
  qv::Time::SetTimeScale(0);
  gun->gameObject()->SetActive(true);
  EXPECT_EQ(qv::AudioRecorder::Instance().Count(qv::AudioEventKind::Play, "PlayerGun1"), 0);
  gun->gameObject()->SetActive(false);
  qv::Time::SetTimeScale(1);
  gun->gameObject()->SetActive(true);
  EXPECT_EQ(qv::AudioRecorder::Instance().Count(qv::AudioEventKind::Play, "PlayerGun1"), 1);
  EXPECT_TRUE(fx->SoundGun->loop());
}

}  // namespace
