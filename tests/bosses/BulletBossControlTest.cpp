#include "bosses/BulletBossControl.h"

#include <gtest/gtest.h>

#include <string>

#include "menus/Music.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"

using namespace qv;

namespace {

// The music player, the ship and a hidden sequencer with three hidden gun levels.
class BulletBossControlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::Reset();
    GameObject* musicObject = GameObject::Create("Music");
    channel = musicObject->AddComponent<AudioSource>();
    auto* music = musicObject->AddComponent<Music>();
    for (int i = 0; i < 6; ++i) music->music.push_back(AudioClip::Find("Music" + std::to_string(i)));
    bossMusic = music->music[5];
    channel->SetClip(music->music[2]);
    channel->Play();

    ship = GameObject::Create("Player");
    ship->SetTag("Player");
    GameObject* go = GameObject::Create("GunControl");
    go->SetActive(false);
    control = go->AddComponent<BulletBossControl>();
    for (const char* name : {"Level0", "Level1", "Level2"}) {
      GameObject* level = GameObject::Create(name);
      level->SetActive(false);
      control->Level.emplace_back(level);
    }
  }
  void TearDown() override { Engine::Reset(); }

  static void Frames(int n) {
    for (int i = 0; i < n; ++i) Engine::Step(1.0f / 60);
  }
  // Which gun levels are shown, "100" for the first alone.
  std::string Shown() const {
    std::string s;
    for (const auto& level : control->Level) s += level->activeSelf() ? '1' : '0';
    return s;
  }
  // A gun's run ends; the switch is seen in the next frame and the next level follows 2 s later.
  void FinishRun() {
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
  EXPECT_EQ(control->count, 1);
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
  Frames(61);
  control->spawnedAll = true;  // another gun ends its run during the pause
  Frames(60);
  EXPECT_EQ(Shown(), "010");
  EXPECT_FALSE(control->spawnedAll);
  Frames(300);
  EXPECT_EQ(Shown(), "010");
}

TEST_F(BulletBossControlTest, WithoutTheShipTheFinishedLevelStaysUntilTheShipIsBack) {
  control->gameObject()->SetActive(true);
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
  control->Level.resize(1);
  control->gameObject()->SetActive(true);
  control->spawnedAll = true;
  Frames(1);
  EXPECT_EQ(Shown(), "0");
  Frames(120);
  EXPECT_EQ(Shown(), "1");
  EXPECT_EQ(control->level_current, 0);
}

}  // namespace
