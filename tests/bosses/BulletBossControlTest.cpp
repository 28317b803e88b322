/*
 * Tests the sequencer that takes a boss through its gun levels, first on a hand-built scene and
 * then on the real boss templates. A finished run is signalled by setting spawnedAll; the
 * sequencer sees it in the next frame, hides the level, waits 2 s and shows the next one, wrapping
 * round at the end. The fixture stands in for the guns by setting the flag itself. The template
 * test lets the real guns do so, and measures their fire by the log that bullet copies write.
 */
#include "bosses/BulletBossControl.h"

#include <gtest/gtest.h>

#include <string>

#include "BossRange.h"
#include "bosses/HealthBar.h"
#include "enemies/MoveEnemy.h"
#include "platform/audio/AudioSource.h"
#include "platform/content/Content.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/render/SpriteRenderer.h"
#include "shared/Music.h"
#include "support/EngineTest.h"

using namespace qv;

namespace {

// The music player, the ship and a hidden sequencer with three hidden gun levels.
class BulletBossControlTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    GameObject* musicObject = GameObject::Create("Music");
    channel = musicObject->AddComponent<AudioSource>();
    auto* music = musicObject->AddComponent<Music>();
    // Six clips, because the boss music is expected at index 5. The channel starts on another one,
    // so the change of clip can be seen.
    for (int i = 0; i < 6; ++i) music->music.push_back(AudioClip::Find("Music" + std::to_string(i)));
    bossMusic = music->music[5];
    channel->SetClip(music->music[2]);
    channel->Play();

    ship = GameObject::Create("Player");
    ship->SetTag("Player");
    GameObject* go = GameObject::Create("GunControl");
    // Hidden until a test shows it, so that Level is filled before the sequencer starts.
    go->SetActive(false);
    control = go->AddComponent<BulletBossControl>();
    for (const char* name : {"Level0", "Level1", "Level2"}) {
      GameObject* level = GameObject::Create(name);
      level->SetActive(false);
      control->Level.emplace_back(level);
    }
  }

  // Which gun levels are shown, "100" for the first alone.
  std::string Shown() const {
    std::string s;
    for (const auto& level : control->Level) s += level->activeSelf() ? '1' : '0';
    return s;
  }
  // A gun's run ends; the switch is seen in the next frame and the next level follows 2 s later.
  void FinishRun() {
    // One frame to notice the flag, then 120 frames for the 2 s.
    control->spawnedAll = true;
    Frames(1 + 120);
  }

  AudioSource* channel = nullptr;
  std::shared_ptr<AudioClip> bossMusic;
  GameObject* ship = nullptr;
  BulletBossControl* control = nullptr;
};

TEST_F(BulletBossControlTest, ActivationPlaysTheBossMusicAndShowsTheCurrentLevel) {
  control->gameObject()->SetActive(true);
  EXPECT_EQ(channel->clip(), bossMusic);
  EXPECT_TRUE(channel->loop());
  EXPECT_TRUE(channel->isPlaying());
  EXPECT_EQ(Shown(), "100");
}

TEST_F(BulletBossControlTest, AFinishedRunHidesTheLevelAndTheNextFollowsTwoSecondsLaterCyclically) {
  control->gameObject()->SetActive(true);
  control->spawnedAll = true;
  Frames(1);
  EXPECT_EQ(Shown(), "000");
  // The count stands at 1 during the pause and drops back to 0 when the next level is shown.
  EXPECT_EQ(control->count, 1);
  // The last frame of the pause: 119 of its 120 have passed, and the next one brings the level.
  Frames(119);
  EXPECT_EQ(Shown(), "000");
  Frames(1);
  EXPECT_EQ(Shown(), "010");
  EXPECT_EQ(control->level_current, 1);
  EXPECT_EQ(control->count, 0);
  EXPECT_FALSE(control->spawnedAll);

  FinishRun();
  EXPECT_EQ(Shown(), "001");
  FinishRun();
  EXPECT_EQ(Shown(), "100");
  EXPECT_EQ(control->level_current, 0);
}

TEST_F(BulletBossControlTest, ARunEndingDuringTheSwitchIsIgnored) {
  control->gameObject()->SetActive(true);
  control->spawnedAll = true;
  // One frame for the switch and 60 more, so the second signal comes halfway through the pause.
  Frames(61);
  control->spawnedAll = true;  // another gun ends its run during the pause
  Frames(60);
  EXPECT_EQ(Shown(), "010");
  EXPECT_FALSE(control->spawnedAll);
  // The flag was cleared with the switch. Had the second signal been kept, the third level would
  // be up by now.
  Frames(300);
  EXPECT_EQ(Shown(), "010");
}

TEST_F(BulletBossControlTest, WithoutTheShipTheFinishedLevelStaysUntilTheShipIsBack) {
  control->gameObject()->SetActive(true);
  // A ship that is merely inactive counts as missing. The finished run stays pending, with the
  // count at 0, and is acted on in the first frame after the ship returns.
  ship->SetActive(false);
  control->spawnedAll = true;
  Frames(300);
  EXPECT_EQ(Shown(), "100");
  EXPECT_EQ(control->count, 0);
  ship->SetActive(true);
  Frames(1);
  EXPECT_EQ(Shown(), "000");
}

TEST_F(BulletBossControlTest, ASingleLevelRepeatsAfterThePause) {
  // With one level the next index wraps to the same one, so it is hidden for the pause and shown
  // again.
  control->Level.resize(1);
  control->gameObject()->SetActive(true);
  control->spawnedAll = true;
  Frames(1);
  EXPECT_EQ(Shown(), "0");
  Frames(120);
  EXPECT_EQ(Shown(), "1");
  EXPECT_EQ(control->level_current, 0);
}

// Each boss template against a ship that cannot be hit: its guns start 4 s after it enters and
// its gun levels come round in order; bosses later in the game have more health and fire more.
TEST(BossTemplates, EveryBossCyclesItsGunLevelsAndLaterBossesAreHarder) {
  // One entry per boss, in the order of the names below, which is taken as the order of
  // difficulty.
  struct Stats {
    int heath = 0;
    double bulletsPerSecond = 0;
  };
  std::vector<Stats> bosses;
  for (const char* name : {"boss_hen", "boss_rooster", "boss_ufo", "boss_mech", "boss_king"}) {
    SCOPED_TRACE(name);
    // There is no fixture here, so each boss resets the engine and empties the log itself; bullets
    // of the boss before would otherwise add to its rate.
    Engine::Reset();
    BossBulletLog::Made().clear();
    InstallContentLoader();
    // The log goes onto the bullet templates before the boss exists, so copies its guns make carry
    // it from the start.
    for (const char* bullet : {"boss_bullet", "boss_bullet_egg", "boss_bullet_plasma", "boss_bullet_royal"})
      TemplateStore::Get().Load(bullet)->AddComponent<BossBulletLog>();
    GameObject* ship = GameObject::Create("Player");
    ship->SetTag("Player");
    ship->transform()->SetPosition({0.5f, -3, 0});
    GameObject* boss = Instantiate(TemplateStore::Get().Load(name));
    auto* body = boss->transform()->Find("Body")->gameObject();
    // Passing true includes hidden objects; the gun control is still hidden at this point.
    auto* control = boss->GetComponentInChildren<BulletBossControl>(true);
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(body->tag(), "boss");
    ASSERT_NE(HealthBar::instance.get(), nullptr);
    EXPECT_EQ(HealthBar::instance->gameObject()->tag(), "heathboss");
    // The whole bar, frame included, is what the boss's death hides.
    int barPictures = 0;
    std::vector<qv::SpriteRenderer*> pictures;
    boss->GetComponentsInChildren(pictures, true);
    for (auto* picture : pictures) {
      // Pictures without a sprite, or with one that is not part of the bar, are passed over; two
      // have to remain.
      if (!picture->sprite || !picture->sprite->name().starts_with("healthbar")) continue;
      ++barPictures;
      EXPECT_EQ(picture->gameObject()->tag(), "heathboss") << picture->gameObject()->Path();
    }
    EXPECT_EQ(barPictures, 2);
    EXPECT_EQ(HealthBar::instance->maxHealth, body->GetComponent<MoveEnemy>()->Heath);

    // 239 steps are just short of 4 s, so the guns must still be hidden. Two more steps follow
    // instead of one, which leaves a frame of leeway around the 4 s mark.
    for (int i = 0; i < 239; ++i) Engine::Step(1.0f / 60);
    EXPECT_FALSE(control->gameObject()->activeSelf());
    Engine::Step(1.0f / 60);
    Engine::Step(1.0f / 60);
    ASSERT_TRUE(control->gameObject()->activeSelf());
    EXPECT_TRUE(BossBulletLog::Made().empty());

    // One whole cycle: every level shown in turn, back to the first within two minutes.
    const double start = Time::timeAsDouble();
    // Records a level only when it changes, starting with the one shown now. The loop ends once
    // the list is one longer than Level, or after 120 s of game time if the cycle stalls.
    std::vector<int> order{control->level_current};
    while (Time::timeAsDouble() - start < 120) {
      Engine::Step(1.0f / 60);
      if (control->level_current != order.back()) order.push_back(control->level_current);
      if (order.size() > control->Level.size()) break;
    }
    std::vector<int> expected;
    // Runs one past the end to include the return: three levels give 0, 1, 2, 0.
    for (size_t i = 0; i <= control->Level.size(); ++i) expected.push_back(static_cast<int>(i % control->Level.size()));
    EXPECT_EQ(order, expected);
    EXPECT_GE(control->Level.size(), 3u);
    // The log was empty when the clock was read, so its size over the elapsed time is the average
    // rate for one full cycle, pauses included.
    bosses.push_back({HealthBar::instance->maxHealth,
                      static_cast<double>(BossBulletLog::Made().size()) / (Time::timeAsDouble() - start)});
    ::testing::Test::RecordProperty(std::string(name) + "_bullets_per_second",
                                    std::to_string(bosses.back().bulletsPerSecond));
  }
  Engine::Reset();
  BossBulletLog::Made().clear();
  // Both figures must rise strictly from each boss to the next; a tie fails.
  for (size_t i = 1; i < bosses.size(); ++i) {
    EXPECT_GT(bosses[i].heath, bosses[i - 1].heath) << "boss " << i;
    EXPECT_GT(bosses[i].bulletsPerSecond, bosses[i - 1].bulletsPerSecond) << "boss " << i;
  }
  for (const Stats& s : bosses) std::printf("heath %d, %.1f bullets/s\n", s.heath, s.bulletsPerSecond);
}

}  // namespace
