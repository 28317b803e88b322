/*
 * Tests the failure panel from the loss of the ship to each way out of it: revive, replay and
 * back. A case loads a scene with a ship, sets score and time on the manager, kills the ship and
 * steps frames while the panel counts up to its totals. It then presses the panel's buttons and
 * checks the run, the saved scores, the ads and the scene that follows. The shield count and the
 * pending-revive flag are statics that outlive a scene, so the fixture clears them around each
 * test.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "battle/LevelManager.h"
#include "enemies/ShipHit.h"
#include "platform/anim/Animator.h"
#include "platform/core/Log.h"
#include "platform/input/ScriptedInput.h"
#include "platform/physics/Collider2D.h"
#include "platform/prefs/Prefs.h"
#include "progress/EndPanelScene.h"
#include "progress/LevelFailedUIController.h"
#include "shared/Music.h"

using namespace qv;

namespace {

const char* const kPanel = "Canvas/panel_LevelFailed";
const char* const kRevive = "Canvas/panel_LevelFailed/Board/btn_TakeHeath";

class LevelFailedTest : public EndPanelScene {
 protected:
  void SetUp() override {
    EndPanelScene::SetUp();
    // Cleared after the base set-up, so a case that wants a shield has to set it after SetUp and
    // not before.
    LevelManager::CheckBuyHeath = 0;
    LevelFailedUIController::isTakeHeath = 0;
  }
  void TearDown() override {
    EndPanelScene::TearDown();
    LevelManager::CheckBuyHeath = 0;
    LevelFailedUIController::isTakeHeath = 0;
  }

  // The battle base with the game's ship in it, as every level has.
  void LoadWithShip(GameState mode, int level) {
    Load(mode, level);
    // The base is loaded without a ship, so one is made from the template once the run has
    // started, and gets a frame of its own before anything hits it.
    ship = Instantiate(TemplateStore::Get().Load("ship"));
    Frames(1);
  }

  // The ship is destroyed with the score and time given; returns the panel once it shows.
  LevelFailedUIController* Lose(int score, int time) {
    // Score and time go in before the hit, because they are the figures the panel will count up
    // to.
    gm->SetScore(score);
    gm->SetTIME(time);
    ShipHit::Kill(*ship->transform()->Find("Player")->gameObject()->GetComponent<Collider2D>(), gm, nullptr, true);
    // A panel that never shows gives null, which callers must assert on before using the result.
    if (!FramesUntilShown(kPanel)) return nullptr;
    return Object(kPanel)->GetComponent<LevelFailedUIController>();
  }

  // Steps until the total shows the score (the final state), at most `limit` frames, then one more.
  static void CountToTheEnd(const LevelFailedUIController& p, int score, int limit = 1000) {
    // The label text is the only end signal, so a total that already reads the score ends the loop
    // at once; a score of 0 therefore needs a different wait.
    for (int i = 0; i < limit && p.text_Total->text() != std::to_string(score); ++i) Frames(1);
    Frames(1);
  }

  static bool Shown(const Ref<Label>& label) { return label->gameObject()->activeSelf(); }

  // The state shared by all revives, whether a shield or a video paid: panel hidden, run going on,
  // ship back at its start position and the labels reset. It expects the panel's first revive, as
  // countTakeHeath must be exactly 1.
  static void ExpectRevived(const LevelFailedUIController& p, GameManagerBehavior& manager, GameObject& ship) {
    EXPECT_FALSE(p.gameObject()->activeSelf());
    EXPECT_FALSE(manager.gameOver);
    EXPECT_TRUE(ship.activeSelf());
    EXPECT_EQ(ship.transform()->position(), (Vector3{0, -3, 0}));
    EXPECT_EQ(p.countTakeHeath, 1);
    // The labels must be back at 0 and hidden, or the next loss would start its count from the old
    // figures.
    for (const Ref<Label>* label : {&p.text_Score, &p.text_Time, &p.text_Total, &p.text_Bonus}) {
      EXPECT_EQ((*label)->text(), "0");
      EXPECT_FALSE(Shown(*label));
    }
    // The animation state, pause button and music are read one frame after the revive, not in the
    // same frame as the press.
    Frames(1);
    EXPECT_EQ(ship.GetComponentInChildren<Animator>()->currentStateName(), "Revive");
    EXPECT_TRUE(manager.PauseBtn->activeSelf());
    const AudioSource* music = Music::THIS->musicAudioSource.get();
    ASSERT_TRUE(music->clip());
    const std::string& clip = music->clip()->name();
    // The track may differ from run to run, so the name is compared as text against a range:
    // Music2, Music3 and Music4 all pass.
    EXPECT_TRUE(clip >= "Music2" && clip <= "Music4") << clip;
    EXPECT_TRUE(music->loop());
    EXPECT_TRUE(music->isPlaying());
  }

  // Stays usable after a loss, since the ship is deactivated and not destroyed; the revive
  // switches the same object on again.
  GameObject* ship = nullptr;
};

TEST_F(LevelFailedTest, ABoughtShieldRevivesWithoutAVideoAndASecondLossHidesTheRevive) {
  Prefs::SetInt("HighScore_4", 777);
  LevelManager::CheckBuyHeath = 1;
  LoadWithShip(GameState::AdventureScene, 4);
  LevelFailedUIController* p = Lose(3000, 40);
  ASSERT_TRUE(p);
  // The button's state is refreshed as the panel runs, so it is read only after a frame.
  Frames(1);
  Button* revive = ButtonAt(kRevive);
  EXPECT_TRUE(revive->interactable) << "the shield pays, no video is ready";

  CountToTheEnd(*p, 3000);
  EXPECT_EQ(p->text_Score->text(), "3000");
  EXPECT_EQ(p->text_Time->text(), "40");
  EXPECT_EQ(p->text_Bonus->text(), "0");
  EXPECT_TRUE(Shown(p->text_Bonus));
  // A lost level run shows the level's best and records nothing.
  EXPECT_EQ(p->text_HighScore->text(), "777");
  EXPECT_EQ(Prefs::GetInt("HighScore_4"), 777);
  EXPECT_FALSE(Prefs::HasKey("BestScoreAll"));

  const int clicks = OneShots("ButtonClick");
  ASSERT_TRUE(revive->Press());
  EXPECT_EQ(OneShots("ButtonClick"), clicks + 1);
  // The shield is used up by the press, so it cannot pay for a second revive.
  EXPECT_EQ(LevelManager::CheckBuyHeath, 0);
  EXPECT_EQ(videos()->shown(), 0);
  ExpectRevived(*p, *gm, *ship);

  // The run goes on; the second loss counts again from 0 and offers no revive.
  GameManagerBehavior::CoinsEarn = 0;
  // The same panel object must come back, as it carries the count of revives that hides the button
  // this time.
  ASSERT_EQ(Lose(3500, 60), p);
  EXPECT_FALSE(revive->gameObject()->activeSelf());
  CountToTheEnd(*p, 3500);
  EXPECT_EQ(p->text_Score->text(), "3500");
  EXPECT_EQ(p->text_Time->text(), "60");
}

TEST_F(LevelFailedTest, TheReviveButtonIsLiveExactlyWhileSomethingCanPayForIt) {
  struct Case {
    int shield;
    bool videoReady;
    bool interactable;
  };
  for (Case c : {Case{0, false, false}, Case{1, false, true}, Case{0, true, true}, Case{1, true, true}}) {
    SCOPED_TRACE(std::to_string(c.shield) + (c.videoReady ? " video" : " no video"));
    // The loop runs inside one test, so it renews the fixture by hand. Tearing down first keeps
    // the calls paired with the framework's own SetUp before the first case and TearDown after the
    // last.
    TearDown();
    SetUp();
    // Shield and video are set after SetUp, which clears the shield and installs a new video
    // service.
    LevelManager::CheckBuyHeath = c.shield;
    videos()->SetReady(c.videoReady);
    LoadWithShip(GameState::AdventureScene, 2);
    LevelFailedUIController* p = Lose(1000, 20);
    ASSERT_TRUE(p);
    Frames(1);
    EXPECT_EQ(ButtonAt(kRevive)->interactable, c.interactable);
  }
  // With neither, the press only sounds the button's refusal.
  videos()->SetReady(false);
  LevelManager::CheckBuyHeath = 0;
  Frames(1);
  auto* p = Object(kPanel)->GetComponent<LevelFailedUIController>();
  const int refusals = OneShots("DisActiveBtn");
  EXPECT_FALSE(ButtonAt(kRevive)->Press());
  // The handler is also called directly, past the disabled button. Both calls together add one
  // refusal sound, and no revive is left pending.
  p->OnClick_TakeHeath();
  EXPECT_EQ(OneShots("DisActiveBtn"), refusals + 1);
  EXPECT_EQ(LevelFailedUIController::isTakeHeath, 0);
  EXPECT_TRUE(p->gameObject()->activeSelf());
  EXPECT_TRUE(gm->gameOver);
}

TEST_F(LevelFailedTest, ASkippedVideoRevivesNothingAndAFinishedOneRevives) {
  videos()->SetReady(true);
  LoadWithShip(GameState::AdventureScene, 6);
  LevelFailedUIController* p = Lose(2000, 30);
  ASSERT_TRUE(p);
  CountToTheEnd(*p, 2000);

  // Capture starts before the press so that the message logged on the answer is caught.
  LogCapture log;
  ASSERT_TRUE(ButtonAt(kRevive)->Press());
  EXPECT_EQ(LevelFailedUIController::isTakeHeath, 1);
  EXPECT_EQ(videos()->shown(), 1);
  EXPECT_EQ(videos()->lastPlacement(), "rewardedVideo");
  ASSERT_TRUE(videos()->Answer(ShowResult::Skipped));
  EXPECT_TRUE(log.Contains("Ad skipped. Son, I am dissapointed in you"));
  // Two frames give a mistaken revive time to show before the state is checked.
  Frames(2);
  // The flag stays 1 after a skipped video and drops to 0 only when one is finished, so the second
  // press below starts with a revive still pending.
  EXPECT_EQ(LevelFailedUIController::isTakeHeath, 1);
  EXPECT_TRUE(p->gameObject()->activeSelf());
  EXPECT_EQ(p->text_Total->text(), "2000");
  EXPECT_TRUE(gm->gameOver);
  EXPECT_FALSE(ship->activeSelf());

  // Pressed again while a video is ready: this one is watched to the end.
  ASSERT_TRUE(ButtonAt(kRevive)->Press());
  EXPECT_EQ(videos()->shown(), 2);
  ASSERT_TRUE(videos()->Answer(ShowResult::Finished));
  EXPECT_EQ(LevelFailedUIController::isTakeHeath, 0);
  ExpectRevived(*p, *gm, *ship);
}

TEST_F(LevelFailedTest, AScoreOfZeroStopsTheCountSoundAndLeavesTheBestLabel) {
  Prefs::SetInt("HighScore_3", 500);
  LoadWithShip(GameState::AdventureScene, 3);
  LevelFailedUIController* p = Lose(0, 25);
  ASSERT_TRUE(p);
  const int stops = AudioRecorder::Instance().Count(AudioEventKind::Stop, "FinishCountCoins");
  // A fixed wait, because CountToTheEnd would take a total that still reads 0 as finished.
  Frames(120);
  EXPECT_EQ(p->text_Time->text(), "25");
  EXPECT_EQ(p->text_Total->text(), "0");
  EXPECT_TRUE(Shown(p->text_Total));
  // The stored best of 500 is not shown: with a score of 0 the label keeps its 0.
  EXPECT_EQ(p->text_HighScore->text(), "0");
  EXPECT_GT(AudioRecorder::Instance().Count(AudioEventKind::Stop, "FinishCountCoins"), stops);
  EXPECT_FALSE(Prefs::HasKey("BestScoreAll"));
}

TEST_F(LevelFailedTest, EndlessRunsKeepTheEndlessBestAndTheLastScore) {
  struct Run {
    int score;
    int label, endlessBest;
  };
  // The three runs share one store on purpose, with no reset between them. After 5000, a run of
  // 3000 leaves the best at 5000 but makes BestScoreAll 3000, so that key follows the last score
  // and not the highest; 7000 then raises both.
  for (Run r : {Run{5000, 5000, 5000}, Run{3000, 5000, 5000}, Run{7000, 7000, 7000}}) {
    SCOPED_TRACE(r.score);
    LoadWithShip(GameState::EndlessScene, 1);
    LevelFailedUIController* p = Lose(r.score, 90);
    ASSERT_TRUE(p);
    // The best appears only with the end of the count; when the panel opens the label still reads
    // 0.
    EXPECT_EQ(p->text_HighScore->text(), "0");
    CountToTheEnd(*p, r.score);
    EXPECT_EQ(p->text_HighScore->text(), std::to_string(r.label));
    EXPECT_EQ(Prefs::GetInt("HighScoreEndless"), r.endlessBest);
    EXPECT_EQ(Prefs::GetInt("BestScoreAll"), r.score);
  }
}

// The battle base cannot name its level's ship; the panel revives the ship of the scene it is in.
TEST_F(LevelFailedTest, TheReviveBringsBackTheShipOfARealLevelAndOfEndless) {
  for (auto [scene, mode] : {std::pair{"Level1", GameState::AdventureScene}, std::pair{"Endless", GameState::EndlessScene}}) {
    SCOPED_TRACE(scene);
    ASSERT_TRUE(SceneManager::LoadNow(scene));
    TrackingSceneController::Instance()->gameState = mode;
    gm = Object("GameManager")->GetComponent<GameManagerBehavior>();
    Frames(1);
    // These scenes bring their own ship, so it is looked up by name and LoadWithShip is not used.
    ship = Object("ship");
    ASSERT_TRUE(ship);
    LevelFailedUIController* p = Lose(900, 12);
    ASSERT_TRUE(p);
    // The shield is given after the loss, and the frame that follows lets the panel notice it and
    // enable the button.
    LevelManager::CheckBuyHeath = 1;
    Frames(1);
    ASSERT_TRUE(ButtonAt(kRevive)->Press());
    ExpectRevived(*p, *gm, *ship);
  }
}

TEST_F(LevelFailedTest, ReplayAndBackLeaveThePanelForTheirSceneAndMode) {
  enum class Press { Replay, Back };
  struct Case {
    const char* what;
    GameState mode;
    Press press;
    int randomuniads;
    const char* scene;  // the scene loaded; "Battle" again for the endless replay, null for none
    GameState modeAfter;
    int interstitials, videosShown;
    bool banner;
  };
  // In these rows randomuniads selects the ad: on replay 1 gives an interstitial and 2 a video, on
  // back 1 gives a video and 2 nothing. The last row has a mode that back does not handle, so the
  // video plays but no scene loads and the mode stays.
  const Case cases[] = {
      {"replay, level", GameState::AdventureScene, Press::Replay, 1, nullptr, GameState::AdventureScene, 1, 0, false},
      {"replay, endless", GameState::EndlessScene, Press::Replay, 2, "Battle", GameState::EndlessScene, 0, 1, false},
      {"back 1, level", GameState::AdventureScene, Press::Back, 1, "Map_Level", GameState::BeforeStart, 0, 1, true},
      {"back 2, endless", GameState::EndlessScene, Press::Back, 2, "Main", GameState::HomeScene, 0, 0, true},
      {"back 1, other mode", GameState::HomeScene, Press::Back, 1, nullptr, GameState::HomeScene, 0, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    videos()->SetReady(true);
    LoadWithShip(c.mode, 8);
    LevelFailedUIController* p = Lose(1200, 30);
    ASSERT_TRUE(p);
    Frames(2);
    // Overwritten after the panel's first frames, so that the row and not the panel's own value
    // decides the ad.
    p->randomuniads = c.randomuniads;
    ASSERT_TRUE(p->panel_BeforePlay);
    TakeBannerDown();
    // The endless replay loads Battle over Battle, so the scene name alone proves nothing; this
    // reference going false shows that the old scene was really replaced.
    const Ref<GameManagerBehavior> manager(gm);
    const int clicks = OneShots("ButtonClick");
    ASSERT_TRUE(ButtonAt(std::string(kPanel) + "/Board/" + (c.press == Press::Replay ? "btn_Replay" : "btn_Back"))->Press());
    EXPECT_EQ(OneShots("ButtonClick"), clicks + 1);
    Frames(1);

    EXPECT_EQ(Mode(), c.modeAfter);
    EXPECT_EQ(InterstitialsShown(), c.interstitials);
    EXPECT_EQ(videos()->shown(), c.videosShown);
    if (c.videosShown) {
      // Leaving uses a different placement from the revive, which asks for rewardedVideo.
      EXPECT_EQ(videos()->lastPlacement(), "video");
    }
    EXPECT_EQ(BannerUp(), c.banner);
    ExpectSceneAfterPress(c.scene, manager);
    // A level's replay loads no scene: the failure panel closes and the pre-play panel opens in
    // its place.
    if (c.press == Press::Replay && c.mode == GameState::AdventureScene) {
      EXPECT_FALSE(p->gameObject()->activeSelf());
      EXPECT_TRUE(p->panel_BeforePlay->activeSelf());
    }
  }
}

// A level's replay hands over to the pre-play panel; closing that panel, by its close button or
// the back key, leaves for the map, where the level buttons wait: never a screen without a button.
TEST_F(LevelFailedTest, AReplayThenCloseLeadsToTheMapAndItsButtons) {
  for (const bool backKey : {false, true}) {
    SCOPED_TRACE(backKey ? "back key" : "close button");
    TearDown();
    SetUp();
    LoadWithShip(GameState::AdventureScene, 1);
    ASSERT_TRUE(Lose(1200, 30));
    Frames(2);  // the panel wires its buttons before its first frame
    ASSERT_TRUE(ButtonAt(std::string(kPanel) + "/Board/btn_Replay")->Press());
    Frames(1);
    ASSERT_TRUE(Object("Canvas/panel_BeforePlay") && Object("Canvas/panel_BeforePlay")->activeInHierarchy());
    if (backKey) {
      ScriptedInput::Back();
    } else {
      ASSERT_TRUE(ButtonAt("Canvas/panel_BeforePlay/Window/Close")->Press());
    }
    // Both ways out get the same few frames for the key or press to take effect and the map to
    // load.
    Frames(6);
    EXPECT_EQ(SceneName(), "Map_Level");
    qv::Button* level1 = ButtonAt("Canvas/Map/Content/Levels/Level1");
    ASSERT_TRUE(level1);
    // An object that exists may still be hidden or locked, so the level button must be both active
    // and interactable.
    EXPECT_TRUE(level1->interactable && level1->gameObject()->activeInHierarchy());
  }
}

}  // namespace
