/*
 * Plays through the main menu, the settings popup and the pause panel by pressing the buttons of
 * the real scenes. Open() and the buttons load scenes, whose names gather in the loaded list; the
 * tests compare that list, the game mode, the stored settings and the music channel with what the
 * player should meet. Several switches, such as CheckPaused, CheckVibrate and the time scale,
 * outlive a scene, so many tests check who sets them back. Loops over cases call SetUp() again to
 * start each one from a clean state.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "menus/DecoInMain.h"
#include "menus/Main.h"
#include "menus/MenuScene.h"
#include "menus/PlayScenes.h"
#include "platform/core/Time.h"
#include "platform/headless/AudioRecorder.h"
#include "platform/input/Input.h"
#include "platform/prefs/Prefs.h"
#include "platform/services/ads/ScriptedVideoService.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "shared/FXSound.h"
#include "shared/Music.h"

using namespace qv;

namespace {

class MenuFlow : public MenuScene {
 protected:
  static AudioSource* MusicChannel() { return Music::THIS->musicAudioSource.get(); }
};

// Every way between scenes that the menu, the pause panel and the loading screen make, each taken
// through the buttons of the real scenes.
TEST_F(MenuFlow, TransitionsLoadTheirSceneAndSetTheirMode) {
  struct Case {
    const char* name;
    const char* from;
    GameState mode;  // the mode the tracker holds in the scene we start from
    std::vector<const char*> presses;
    float wait;  // seconds after the presses
    const char* to;
    GameState modeAfter;
  };
  // Home and back home differ: home also moves the mode on to that of the scene it opens, while
  // back home always opens Main and leaves the mode as it was. The loading screen takes about a
  // second, hence the wait of 1.05.
  const Case cases[] = {
      {"menu start", "Main", GameState::HomeScene, {kStart}, 0, "Map_Level", GameState::BeforeStart},
      {"menu endless", "Main", GameState::HomeScene, {kEndless}, 0, "Endless", GameState::EndlessScene},
      {"level pause home", "Level1", GameState::AdventureScene, {kPauseBtn, kHome}, 0, "Map_Level", GameState::BeforeStart},
      {"endless pause home", "Endless", GameState::EndlessScene, {kPauseBtn, kHome}, 0, "Main", GameState::HomeScene},
      {"level pause back home", "Level1", GameState::AdventureScene, {kPauseBtn, kBackHome}, 0, "Main", GameState::AdventureScene},
      {"endless pause back home", "Endless", GameState::EndlessScene, {kPauseBtn, kBackHome}, 0, "Main", GameState::EndlessScene},
      {"loading screen", "Loading", GameState::BeforeStart, {}, 1.05f, "Main", GameState::BeforeStart},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    Prefs::SetInt("LevelCompleted", 4);
    Open("Main");  // the persistent players and the mode tracker come from the first scene
    if (std::string(c.from) != "Main") Open(c.from);
    // The mode is forced because the scene was opened directly and not through the menu buttons
    // that would have set it.
    SetMode(c.mode);
    // Drops the scenes opened as preparation, so the list holds just what the presses caused.
    loaded.clear();
    for (const char* path : c.presses) EXPECT_TRUE(Press(path)) << path;
    Seconds(c.wait);
    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_EQ(loaded.front(), c.to);
    EXPECT_EQ(Mode(), c.modeAfter);
  }
}

// Nothing drawn over the menu (a feature's panel, a popup left open) may take a finger meant for
// one of its buttons; a feature may lay its own button over the menu's, as the gift does.
TEST_F(MenuFlow, EveryMenuButtonTakesATapAtItsCentre) {
  Prefs::SetInt("LevelCompleted", 4);
  Open("Main");
  Seconds(0.5f);
  const char* buttons[] = {kStart, kEndless, kSetting, "Canvas/ViewMain/TopBar/BtnQuit",
                           "Canvas/ViewMain/Buttons/Row/BtnGift", "Canvas/ViewMain/Buttons/Row/BtnWheel",
                           "Canvas/ViewMain/Buttons/Row/BtnFreeCoins", "Canvas/ViewMain/Buttons/Row/BtnLeaderBoard",
                           "Canvas/ViewMain/Buttons/Row/BtnShop"};
  for (const char* path : buttons) {
    SCOPED_TRACE(path);
    GameObject* button = Object(path);
    ASSERT_NE(button, nullptr);
    const Canvas* canvas = button->GetComponentInParent<Canvas>();
    const Vector2 centre = canvas->CanvasToScreen(RectTransform::LocalToCanvasOf(*button, {0, 0}));
    // The hit must itself carry a Button. A gift button lying over the menu's passes, whereas a
    // bare panel or picture over it fails and is named in the message.
    Graphic* hit = EventSystem::Raycast(centre);
    ASSERT_NE(hit, nullptr);
    EXPECT_NE(hit->gameObject()->GetComponent<Button>(), nullptr) << "taken by " << hit->gameObject()->Path();
  }
}

TEST_F(MenuFlow, FirstStartOfTheMenu) {
  Time::SetTimeScale(0);  // as a pause panel's back home leaves it
  Open("Main");
  EXPECT_EQ(Time::timeScale(), 1);
  EXPECT_EQ(At<Label>(kGold)->text(), "GOLD: 0");
  EXPECT_TRUE(Shown(kEndlessLock));
  EXPECT_FALSE(At<Button>(kEndless)->interactable);
  EXPECT_EQ(DecoInMain::CheckVibrate, 1);
  ASSERT_NE(MusicChannel()->clip(), nullptr);
  EXPECT_EQ(MusicChannel()->clip()->name(), "Music0");
  EXPECT_TRUE(MusicChannel()->loop());
  EXPECT_TRUE(MusicChannel()->isPlaying());

  // The label follows the stored coins within a frame, without the scene being opened again.
  Prefs::SetInt("Coins", 1250);
  Frames(1);
  EXPECT_EQ(At<Label>(kGold)->text(), "GOLD: 1250");
}

TEST_F(MenuFlow, EndlessOpensOnceFourLevelsAreWon) {
  // 3 and 4 are the two sides of the limit, so a comparison that is off by one fails in one of the
  // rounds.
  for (int won : {3, 4}) {
    SCOPED_TRACE(won);
    SetUp();
    Prefs::SetInt("LevelCompleted", won);
    Open("Main");
    const bool open = won >= 4;
    EXPECT_EQ(At<Button>(kEndless)->interactable, open);
    EXPECT_EQ(Shown(kEndlessLock), !open);
    loaded.clear();
    // Press() reports whether the button took the press, so a locked button must answer false and
    // load nothing.
    EXPECT_EQ(Press(kEndless), open);
    EXPECT_EQ(loaded, open ? std::vector<std::string>{"Endless"} : std::vector<std::string>{});
  }
}

TEST_F(MenuFlow, EndlessButtonShowsAVideoOrAnInterstitial) {
  for (int ads : {1, 2}) {
    SCOPED_TRACE(ads);
    SetUp();
    Prefs::SetInt("LevelCompleted", 4);
    Open("Main");
    // The interstitial has to be loaded and the video ready, or neither could be shown whatever
    // the choice.
    banners()->FinishLoads();
    ScriptedVideoService::Installed()->SetReady(true);
    // Replaces the value drawn when the scene opened, so that both ways are taken for certain: 1
    // shows the video, 2 the interstitial.
    FindObjectOfType<Main>()->randomads = ads;
    Press(kEndless);
    int interstitials = 0;
    for (const auto& ad : banners()->interstitials()) interstitials += ad->shows;
    EXPECT_EQ(ScriptedVideoService::Installed()->shown(), ads == 1 ? 1 : 0);
    if (ads == 1) {
      EXPECT_EQ(ScriptedVideoService::Installed()->lastPlacement(), "video");
    }
    EXPECT_EQ(interstitials, ads == 2 ? 1 : 0);
  }
}

TEST_F(MenuFlow, RandomAdsIsOneOrTwo) {
  // Indexed by the drawn value itself, so slot 0 stays unused. The check before the write keeps
  // the index within the array.
  bool seen[3] = {false, false, false};
  for (int i = 0; i < 40; ++i) {
    SetUp();
    Open("Main");
    const int ads = FindObjectOfType<Main>()->randomads;
    ASSERT_TRUE(ads == 1 || ads == 2) << ads;
    seen[ads] = true;
  }
  // If both values are equally likely, 40 openings miss one of them about twice in a trillion
  // runs.
  EXPECT_TRUE(seen[1] && seen[2]);
}

TEST_F(MenuFlow, VibrationIsOnAgainAfterLeavingTheMenu) {
  Open("Main");
  Press(kSetting);
  Press(kVibrateOn);  // the switch shows on; pressing it turns vibration off
  EXPECT_EQ(DecoInMain::CheckVibrate, 0);
  EXPECT_TRUE(Shown(kVibrateOff));
  EXPECT_FALSE(Shown(kVibrateOn));
  Press(kCloseSetting);
  Press(kStart);
  EXPECT_EQ(LastLoaded(), "Map_Level");
  // The switch is class-wide and keeps its 0 through the change of scene; it is opening the menu
  // again that sets it to 1.
  EXPECT_EQ(DecoInMain::CheckVibrate, 0);

  Open("Main");
  EXPECT_EQ(DecoInMain::CheckVibrate, 1);
  Press(kSetting);
  Seconds(0.4f);
  EXPECT_TRUE(Shown(kVibrateOn));
  EXPECT_FALSE(Shown(kVibrateOff));
}

// Music off, then the popup opened again: the switch reads on, "Music" is stored 1 and the music
// is heard again at once; one press stores 0 and silences it, the next brings it back.
TEST_F(MenuFlow, SettingsPopupMusicSequence) {
  Prefs::SetInt("Music", 1);
  Prefs::SetInt("Sound", 1);
  Open("Main");
  ASSERT_EQ(MusicChannel()->volume(), 1);
  // Looks the sprite up anew on each call, since a press swaps it.
  auto toggle = [] { return At<Image>(kMusicToggle)->sprite()->name(); };

  Press(kSetting);
  EXPECT_EQ(Mode(), GameState::SettingPopup);
  Press(kMusicToggle);
  EXPECT_EQ(Prefs::GetInt("Music"), 0);
  EXPECT_EQ(MusicChannel()->volume(), 0);
  EXPECT_EQ(toggle(), "menu_toggle_off");
  Press(kCloseSetting);
  EXPECT_EQ(Mode(), GameState::HomeScene);
  Seconds(0.4f);
  EXPECT_FALSE(Shown(kPopup)) << "the closing animation hides the popup";

  Press(kSetting);
  EXPECT_EQ(Prefs::GetInt("Music"), 1);
  EXPECT_EQ(toggle(), "menu_toggle_on");
  EXPECT_EQ(MusicChannel()->volume(), 1) << "the switch shows on, so the music is heard";
  Press(kMusicToggle);
  EXPECT_EQ(Prefs::GetInt("Music"), 0);
  EXPECT_EQ(MusicChannel()->volume(), 0);
  Press(kMusicToggle);
  EXPECT_EQ(Prefs::GetInt("Music"), 1);
  EXPECT_EQ(MusicChannel()->volume(), 1);
  EXPECT_TRUE(MusicChannel()->isPlaying());

  store_.Reopen();  // each press saves at once
  EXPECT_EQ(Prefs::GetInt("Music"), 1);
}

TEST_F(MenuFlow, DecorationChickensAppearOneByOne) {
  Open("Main");
  const auto& deco = FindObjectOfType<DecoInMain>()->enemy_deco;
  ASSERT_EQ(deco.size(), 7u);
  // Counts the active chickens from the front and fails if one further back is already active, so
  // the count alone describes the state.
  auto shown = [&] {
    size_t n = 0;
    while (n < deco.size() && deco[n]->activeSelf()) ++n;
    for (size_t i = n; i < deco.size(); ++i) EXPECT_FALSE(deco[i]->activeSelf()) << "chicken " << i << " out of turn";
    return n;
  };
  EXPECT_EQ(shown(), 0u);
  size_t before = 0;
  for (int frame = 0; frame < 40; ++frame) {
    Frames(1);
    const size_t now = shown();
    // At most one more may appear in a frame; how many frames lie between two of them is left
    // open.
    EXPECT_LE(now, before + 1) << "frame " << frame;
    before = now;
  }
  EXPECT_EQ(before, deco.size());
  // One flutter for each of the seven chickens, so none is played twice or left out.
  EXPECT_EQ(AudioRecorder::Instance().Count(AudioEventKind::OneShot, "ChickenFly"), 7);
}

TEST_F(MenuFlow, BackKeyOpensTheQuitDialog) {
  Open("Main");
  InputEvents::KeyDown(KeyCode::Escape);
  Frames(1);
  // Without the release, the second key down further on would not count as a new press.
  InputEvents::KeyUp(KeyCode::Escape);
  EXPECT_TRUE(Shown("Canvas/panel_Exit"));
  // The one entry is the opening of Main at the top of the test.
  EXPECT_TRUE(loaded.size() == 1) << "the menu's back key loads nothing";
  Press("Canvas/panel_Exit/Box/btn_No");
  EXPECT_FALSE(Shown("Canvas/panel_Exit"));
  EXPECT_TRUE(Shown("Canvas/ViewMain"));
  EXPECT_FALSE(Application::isQuitRequested());

  InputEvents::KeyDown(KeyCode::Escape);
  Frames(1);
  Press("Canvas/panel_Exit/Box/btn_Yes");
  EXPECT_TRUE(Application::isQuitRequested());
}

class PauseFlow : public MenuFlow {
 protected:
  // Main comes first because the music and effects players and the mode tracker are created there
  // and live on into the level.
  void OpenLevel(const char* scene = "Level1", GameState mode = GameState::AdventureScene) {
    Open("Main");
    Open(scene);
    SetMode(mode);
  }
};

TEST_F(PauseFlow, PauseFreezesScaledTimeAndResumeStartsTheMusicAgain) {
  OpenLevel();
  Seconds(1);
  ASSERT_TRUE(MusicChannel()->isPlaying());
  // The clip must be well past its start, or the check after resume could not tell a restart from
  // a clip that simply went on.
  ASSERT_GT(MusicChannel()->time(), 0.5f);

  Press(kPauseBtn);
  EXPECT_EQ(PlayScenes::CheckPaused, 1);
  EXPECT_EQ(Time::timeScale(), 0);
  EXPECT_TRUE(Shown(kPausePanel));
  EXPECT_FALSE(MusicChannel()->isPlaying());
  // Scaled time must stand still while Seconds() runs frames on; the panel remaining visible shows
  // that its animation does not need scaled time.
  const float frozen = Time::time();
  Seconds(1);
  EXPECT_EQ(Time::time(), frozen);
  EXPECT_TRUE(Shown(kPausePanel)) << "the panel's own animation runs on real time";

  Press(kResume);
  EXPECT_EQ(PlayScenes::CheckPaused, 0);
  EXPECT_EQ(Time::timeScale(), 1);
  EXPECT_FALSE(Shown(kPausePanel));
  EXPECT_TRUE(MusicChannel()->isPlaying());
  EXPECT_LT(MusicChannel()->time(), 0.05f) << "the clip starts from its beginning";
  Seconds(0.5f);
  EXPECT_GT(Time::time(), frozen);
}

TEST_F(PauseFlow, APlaySceneStartsUnpaused) {
  OpenLevel();
  Press(kPauseBtn);
  Press(kBackHome);  // leaves the switch at 1
  // Back home does not clear the switch, so the play scene opened next has to do it on its own
  // start.
  ASSERT_EQ(PlayScenes::CheckPaused, 1);
  Open("Level1");
  EXPECT_EQ(PlayScenes::CheckPaused, 0);
}

TEST_F(PauseFlow, LosingFocusPausesARunningLevelOnce) {
  OpenLevel();
  Seconds(0.5f);
  // Empties the record, so the click counted below can come only from the loss of focus.
  AudioRecorder::Instance().Clear();
  InputEvents::FocusLost();
  Frames(30);
  EXPECT_EQ(PlayScenes::CheckPaused, 1);
  EXPECT_EQ(Time::timeScale(), 0);
  EXPECT_TRUE(Shown(kPausePanel));
  EXPECT_FALSE(MusicChannel()->isPlaying());
  // 30 frames without focus give a single click: the pause is taken once and not again on each
  // frame.
  EXPECT_EQ(AudioRecorder::Instance().Count(AudioEventKind::OneShot, "ButtonClick"), 1);

  InputEvents::FocusGained();
  Frames(5);
  EXPECT_TRUE(Shown(kPausePanel)) << "the run waits for resume";
  Press(kResume);
  EXPECT_EQ(Time::timeScale(), 1);
  EXPECT_TRUE(MusicChannel()->isPlaying());
}

TEST_F(PauseFlow, LosingFocusAfterTheRunEndedPausesNothing) {
  OpenLevel();
  // A hidden pause button stands for a run that is over, and losing focus must then leave the time
  // and the panel alone.
  Object(kPauseBtn)->SetActive(false);  // as an end panel leaves it
  InputEvents::FocusLost();
  Frames(5);
  EXPECT_EQ(PlayScenes::CheckPaused, 0);
  EXPECT_FALSE(Shown(kPausePanel));
  InputEvents::FocusGained();
}

TEST_F(PauseFlow, HomeInAnotherModeOnlyUnpauses) {
  OpenLevel();
  Press(kPauseBtn);
  // Home picks its scene by mode, Map_Level for a level and Main for endless. In a mode that is
  // neither, it loads nothing but still has to release the pause.
  SetMode(GameState::BeforeStart);
  loaded.clear();
  Press(kHome);
  EXPECT_TRUE(loaded.empty());
  EXPECT_EQ(Time::timeScale(), 1);
  EXPECT_EQ(PlayScenes::CheckPaused, 0);
}

}  // namespace
