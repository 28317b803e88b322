/*
 * Exercises the battle manager through a small battle base built in code. Build wires the tracker,
 * music, labels and panels to the manager and then activates it; the tests step frames or call
 * SetWave, Victory and the failure method, and read labels, panels, coins and audio back.
 * CoinsEarn is static and so shared by all managers, which is why tests set it only after Build
 * and a first frame unless they check its reset. Tests that go through several cases call
 * Engine::Reset before building again.
 */
#include <gtest/gtest.h>

#include <climits>

#include "battle/GameManagerBehavior.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/headless/AudioRecorder.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Renderer.h"
#include "platform/render/Screen.h"
#include "shared/Music.h"
#include "shared/TrackingSceneController.h"
#include "support/EngineTest.h"
#include "support/TempStore.h"

using namespace qv;

namespace {

// The battle base as the level scenes hold it, made in code: the manager, its labels, the two
// panels, the pause button, and the persistent mode tracker and music player.
class BattleBase : public EngineTest {
 protected:
  Label* MakeLabel(const char* name, GameObject* canvas) {
    return GameObject::Create(name, canvas->transform())->AddComponent<Label>();
  }

  // A scenesValue of 0 makes the scene a non-battle one, and a positive value is also the number
  // shown in the level label. Tracker and music are created first, so that the mode and the clips
  // are there when the manager wakes. Each call replaces gm, so a pointer kept from before an
  // Engine::Reset must not be used.
  void Build(int scenesValue, GameState mode) {
    auto* tracker = GameObject::Create("Tracking")->AddComponent<TrackingSceneController>();
    tracker->gameState = mode;
    GameObject* musicObject = GameObject::Create("Music");
    musicObject->AddComponent<AudioSource>();
    auto* music = musicObject->AddComponent<Music>();
    // Six clips give the indices 0 to 5: the battle draws from 2 to 4, and clip 5 is the one
    // prepared for the boss.
    for (int i = 0; i < 6; ++i) music->music.push_back(AudioClip::Find("Music" + std::to_string(i)));

    GameObject* canvas = GameObject::Create("Canvas");
    GameObject* managerObject = GameObject::Create("GameManager");
    managerObject->SetActive(false);  // fields first, then activation, as a scene file does
    gm = managerObject->AddComponent<GameManagerBehavior>();
    gm->scenesValue = scenesValue;
    gm->waveLabel = MakeLabel("Wave", canvas);
    gm->waveMax = MakeLabel("WaveMax", canvas);
    gm->finalwave = MakeLabel("FinalWave", canvas);
    gm->CoinText = MakeLabel("Coins", canvas);
    gm->Level_Infor = MakeLabel("LevelInfo", canvas);
    gm->powerText = MakeLabel("Power", canvas);
    gm->scoreIngame = MakeLabel("Score", canvas);
    gm->panel_Victory = GameObject::Create("panel_Victory", canvas->transform());
    gm->panel_LevelFailedUIController = GameObject::Create("panel_LevelFailed", canvas->transform());
    gm->panel_Victory->SetActive(false);
    gm->panel_LevelFailedUIController->SetActive(false);
    gm->PauseBtn = GameObject::Create("PauseBtn", canvas->transform());
    managerObject->SetActive(true);
  }

  static bool Shown(const Ref<Label>& l) { return l->gameObject()->activeSelf(); }

  TempStore store_{"battle"};
  GameManagerBehavior* gm = nullptr;
};

TEST_F(BattleBase, ClockReadsOneAfterTheFirstFrameAndStopsWhenTheRunEnds) {
  Build(1, GameState::AdventureScene);
  Frames(1);
  EXPECT_EQ(gm->TIME(), 1);
  // These are frames 2 to 60, still inside the first second. The next count is due around frame
  // 61, and looking at frame 62 leaves one frame for rounding.
  Frames(59);
  EXPECT_EQ(gm->TIME(), 1);
  Frames(2);  // one second of float frame times, give or take the rounding of the countdown
  EXPECT_EQ(gm->TIME(), 2);
  gm->gameOver = true;
  // More than three seconds pass here, so a clock that still ran would have moved on.
  Frames(200);
  EXPECT_EQ(gm->TIME(), 2);
  gm->gameOver = false;  // a revive lets it go on from its value
  Frames(61);
  EXPECT_EQ(gm->TIME(), 3);
}

TEST_F(BattleBase, RunStartResetsAndLabelsFollowTheirValues) {
  struct Case {
    GameState mode;
    const char* levelInfo;
  };
  for (Case c : {Case{GameState::AdventureScene, "LEVEL 7"}, Case{GameState::EndlessScene, "ENDLESS MODE"}}) {
    Engine::Reset();
    // The leftover 5 has to be non-zero, or the later check for 0 would not prove that the start
    // of a run clears the static counter.
    GameManagerBehavior::CoinsEarn = 5;
    Build(7, c.mode);
    Frames(1);
    EXPECT_EQ(gm->Level_Infor->text(), c.levelInfo);
    EXPECT_EQ(gm->scoreIngame->text(), "0");
    EXPECT_EQ(gm->powerText->text(), "POWER 1/12");
    EXPECT_EQ(GameManagerBehavior::CoinsEarn, 0);
    EXPECT_EQ(Screen::sleepTimeout(), SleepTimeout::NeverSleep);
  }
  // From here on gm is the manager of the last case, the endless one.
  gm->SetPower(3);
  EXPECT_EQ(gm->powerText->text(), "POWER 3/12");
  gm->SetMaxWave(5);
  EXPECT_EQ(gm->waveMax->text(), "/5");
  // Unlike power and maximum wave, whose labels change within the setter, the coin label picks up
  // the static counter on the next frame.
  GameManagerBehavior::CoinsEarn = 4;
  Frames(1);
  EXPECT_EQ(gm->CoinText->text(), "4");
}

TEST_F(BattleBase, WaveBannersShowAndHideAfterTwoSeconds) {
  Build(1, GameState::AdventureScene);
  Frames(1);
  gm->SetMaxWave(5);
  // Waves count from 0 while the banner counts from 1, so SetWave(0) reads "WAVE 1".
  gm->SetWave(0);
  EXPECT_EQ(gm->waveLabel->text(), "WAVE 1");
  EXPECT_TRUE(Shown(gm->waveLabel));
  EXPECT_TRUE(Shown(gm->waveMax));
  // At 60 frames a second the two seconds are 120 frames: the banner still shows after 119 and is
  // gone after one more.
  Frames(119);
  EXPECT_TRUE(Shown(gm->waveLabel));
  Frames(1);
  EXPECT_FALSE(Shown(gm->waveLabel));
  EXPECT_FALSE(Shown(gm->waveMax));

  // With a maximum of 5, index 4 is the last wave, so the final banner takes the place of "WAVE
  // 5".
  gm->SetWave(4);  // the last turn begins
  EXPECT_FALSE(Shown(gm->waveLabel));
  EXPECT_TRUE(Shown(gm->finalwave));
}

TEST_F(BattleBase, OneTurnLevelShowsTheFinalBannerAtOnceAndWinsOnClearing) {
  Build(1, GameState::AdventureScene);
  Frames(1);
  // With one wave, index 0 is already the last and shows the final banner. Index 1 then equals the
  // maximum, which means that all waves are cleared and the run is won.
  gm->SetMaxWave(1);
  gm->SetWave(0);
  EXPECT_TRUE(Shown(gm->finalwave));
  EXPECT_FALSE(Shown(gm->waveLabel));
  gm->SetWave(1);
  EXPECT_TRUE(gm->gameOver);
}

TEST_F(BattleBase, EndsBookCoinsAndOpenTheirPanelOneSecondLater) {
  struct Case {
    GameState mode;
    bool won;
    int booked;
  };
  // With 37 coins earned, a victory books all of them in either mode, a failed endless run books
  // 3, and a failed adventure level books none.
  for (Case c : {Case{GameState::AdventureScene, true, 37}, Case{GameState::EndlessScene, true, 37},
                 Case{GameState::EndlessScene, false, 3}, Case{GameState::AdventureScene, false, 0}}) {
    SCOPED_TRACE(testing::Message() << "mode " << static_cast<int>(c.mode) << " won " << c.won);
    Engine::Reset();
    // The balance is set again for each case, so that the expected sum does not depend on what an
    // earlier case booked.
    Prefs::SetInt("Coins", 100);
    Build(2, c.mode);
    Frames(1);
    GameManagerBehavior::CoinsEarn = 37;
    // If the music were not playing here, the later check that it has stopped would pass without
    // proving anything.
    ASSERT_TRUE(Music::THIS->musicAudioSource->isPlaying());
    if (c.won) {
      gm->Victory();
    } else {
      gm->LevelFailedUIController();
    }
    // Coins are booked within the call itself, before any frame runs; only the panel waits.
    EXPECT_EQ(Prefs::GetInt("Coins"), 100 + c.booked);
    EXPECT_FALSE(Music::THIS->musicAudioSource->isPlaying()) << "the music stops";
    GameObject* panel = c.won ? gm->panel_Victory.get() : gm->panel_LevelFailedUIController.get();
    // The one-second delay is 60 frames: the panel is still closed after 59 and open after the
    // next, with the pause button hidden by then.
    Frames(59);
    EXPECT_FALSE(panel->activeSelf());
    Frames(1);
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_FALSE(gm->PauseBtn->activeSelf());
  }
}

TEST_F(BattleBase, VictoryBookingSaturatesAtTheLargestBalance) {
  // Adding 37 to this balance would pass INT_MAX by 27, so the booking has to stop at the limit
  // instead of overflowing.
  Prefs::SetInt("Coins", INT_MAX - 10);
  Build(3, GameState::AdventureScene);
  Frames(1);
  GameManagerBehavior::CoinsEarn = 37;
  gm->Victory();
  EXPECT_EQ(Prefs::GetInt("Coins"), INT_MAX);
}

TEST_F(BattleBase, AfterAReviveTheCoinLabelRestartsAtZero) {
  Build(1, GameState::AdventureScene);
  Frames(1);
  GameManagerBehavior::CoinsEarn = 12;
  gm->LevelFailedUIController();
  // Clearing gameOver is enough to resume the run. The 12 coins from before the failure are gone
  // by the next frame, so they cannot be counted a second time.
  gm->gameOver = false;  // the failure panel's revive
  Frames(1);
  EXPECT_EQ(gm->CoinText->text(), "0");
  EXPECT_EQ(GameManagerBehavior::CoinsEarn, 0);
}

TEST_F(BattleBase, ANonBattleSceneRunsTheFirstRunSetUpOnlyAndItsClockStaysStill) {
  Build(0, GameState::HomeScene);
  // These defaults are written during Build, as no frame has run yet.
  EXPECT_EQ(Prefs::GetInt("Music"), 1);
  EXPECT_EQ(Prefs::GetInt("Sound"), 1);
  EXPECT_EQ(Prefs::GetInt("FirstOnApp"), 1);
  store_.Reopen();  // saved at once
  EXPECT_EQ(Prefs::GetInt("FirstOnApp"), 1);
  // The text "x" is a marker: a running battle would overwrite it with the score, so its survival
  // over 120 frames shows that the label updates are skipped.
  gm->scoreIngame->SetText("x");
  Frames(120);
  EXPECT_EQ(gm->TIME(), 0);
  EXPECT_EQ(gm->scoreIngame->text(), "x");
  EXPECT_EQ(gm->CoinText->text(), "");
}

TEST_F(BattleBase, BattleMusicIsDrawnFromEntriesTwoToFourAndLoops) {
  Build(1, GameState::AdventureScene);
  const auto& events = AudioRecorder::Instance().events();
  ASSERT_FALSE(events.empty());
  // The battle track is the latest audio event after Build. The draw is random, so any of the
  // three clips is accepted.
  const AudioEvent& play = events.back();
  EXPECT_EQ(play.kind, AudioEventKind::Play);
  EXPECT_TRUE(play.clip == "Music2" || play.clip == "Music3" || play.clip == "Music4") << play.clip;
  EXPECT_TRUE(play.loop);
  EXPECT_FLOAT_EQ(Time::timeScale(), 1);
}

// What a battle asks the window to make ready before the moments that need it.
struct Readiness : Renderer, AudioBackend {
  std::vector<std::string> panels, clips;
  void PrepareCanvasImages(const GameObject& root) override { panels.push_back(root.name()); }
  void Prepare(const AudioClip& clip) override { clips.push_back(clip.name()); }

  void BeginFrame(const CameraView&, Color) override {}
  void DrawSprite(const SpriteDraw&) override {}
  void DrawParticles(const ParticleSystem&) override {}
  void Prepare(const Sprite&, float) override {}
  void EndFrame() override {}
  bool CaptureToFile(const std::string&) override { return false; }
  VoiceId StartVoice(const VoiceStart&) override { return 1; }
  void StopVoice(VoiceId) override {}
  void SetVoiceVolume(VoiceId, float) override {}
  void SetVoiceLoop(VoiceId, bool) override {}
  void PauseVoice(VoiceId) override {}
  void ResumeVoice(VoiceId) override {}
  void Vibrate() override {}
  void Reset() override {}
};

TEST_F(BattleBase, ABattleMakesItsEndPanelsAndTheBossMusicReadyAsItStarts) {
  for (const int scenesValue : {1, 0}) {
    Engine::Reset();
    Readiness window;
    RenderSystem::Get().SetRenderer(&window);
    AudioBackend::Set(&window);
    Build(scenesValue, GameState::AdventureScene);
    // One step is enough: the preparation has to happen at the start of the battle, not when a
    // panel opens.
    Engine::Step(1.0f / 60);
    // The window lives on the stack of this loop pass, so both systems have to let go of it before
    // it is destroyed.
    RenderSystem::Get().SetRenderer(nullptr);
    AudioBackend::Set(nullptr);
    if (scenesValue == 0) {
      EXPECT_TRUE(window.panels.empty() && window.clips.empty()) << "a scene that is not a battle";
    } else {
      EXPECT_EQ(window.panels, (std::vector<std::string>{"panel_Victory", "panel_LevelFailed"}));
      EXPECT_EQ(window.clips, std::vector<std::string>{"Music5"});
    }
  }
}

}  // namespace
