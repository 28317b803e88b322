/*
 * Builds the level map from a stored LevelCompleted value and checks what the player then sees and
 * can press. A test stores the count, opens the scene and reads back the level buttons,
 * connectors, marker and badge, or presses something and reads the scene loads, sounds and
 * preferences that follow. Levels count from 1 in paths and labels but from 0 in the "Level"
 * preference and in lastIndex, so expected values differ by one between them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "menus/MenuScene.h"
#include "platform/headless/AudioRecorder.h"
#include "platform/input/ScriptedInput.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "progress/ScrollMain.h"
#include "progress/SelectLevel.h"
#include "shared/FXSound.h"
#include "shared/Music.h"

using namespace qv;

namespace {

// The level map scene as the player meets it, driven through its buttons.
class SelectLevelTest : public MenuScene {
 protected:
  // The count goes into the store before the scene opens, so the map is laid out from it.
  void OpenMap(int levelCompleted) {
    Prefs::SetInt("LevelCompleted", levelCompleted);
    Open("Map_Level");
  }

  static std::string LevelPath(int level) { return "Canvas/Map/Content/Levels/Level" + std::to_string(level); }
  static GameObject* Level(int level) { return Object(LevelPath(level)); }
  static bool IsOpen(int level) { return Level(level)->GetComponent<Button>()->interactable; }
  // The mark is the button's first child and is taken by index, since a hidden one could not be
  // found by path. It has to stay the first child.
  static bool Marked(int level) { return Level(level)->transform()->GetChild(0)->gameObject()->activeSelf(); }
  // Hidden objects are not found by path: the connectors are reached through the map's list.
  static bool Connected(int connector) { return At<SelectLevel>("LevelMap")->ConnectLV[connector - 1]->activeSelf(); }
  static Vector3 SaveZone() { return Object("Canvas/Map/Content/SaveZone")->transform()->position(); }
  static std::string Badge() { return At<Label>("Canvas/TopBar/ImageCheck/Number")->text(); }
  static float Scroll() { return At<ScrollView>("Canvas/Map")->verticalNormalizedPosition(); }
  static bool PanelShown() { return Shown("Canvas/panel_BeforePlay"); }
  static int Clicks() { return AudioRecorder::Instance().Count(AudioEventKind::OneShot, "ButtonClick"); }

  // The map as SelectLevel leaves it: which levels are open, joined and marked, where the marker sits.
  static void ExpectMap(int openLevels, int current) {
    for (int level = 1; level <= 23; ++level) {
      SCOPED_TRACE("level " + std::to_string(level));
      EXPECT_EQ(IsOpen(level), level <= openLevels);
      // The current level is open but carries no mark: with 3 open and level 3 current, only 1 and
      // 2 are marked.
      EXPECT_EQ(Marked(level), level <= openLevels && level != current);
      // No connector leads into level 1. Level 2 is joined by connector 1, which is ConnectLV[0].
      if (level > 1) {
        EXPECT_EQ(Connected(level - 1), level <= openLevels) << "connector into level " << level;
      }
    }
    // The marker is matched in x and y only; its depth is not compared.
    const Vector3 at = Level(current)->transform()->position();
    EXPECT_FLOAT_EQ(SaveZone().x, at.x);
    EXPECT_FLOAT_EQ(SaveZone().y, at.y);
    EXPECT_EQ(Badge(), std::to_string(current));
  }
};

TEST_F(SelectLevelTest, OpensTheWonLevelsAndScrollsToTheNewest) {
  struct Case {
    int levelCompleted;
    int openLevels;
    int current;
    float scroll;  // after the first frame; the scene starts at the bottom
  };
  // One more level is open than was won, up to 23, and the newest open one is current. From 3 wins
  // on, the scroll is (LevelCompleted - 1) / 23: 5 gives 4 / 23, while 40 would give 39 / 23 and
  // is held at 1.
  const Case cases[] = {
      {0, 1, 1, 0},
      {2, 3, 3, 0},  // fewer than 3 won: the scene's own position
      {3, 4, 4, 2.0f / 23},
      {5, 6, 6, 4.0f / 23},
      {23, 23, 23, 22.0f / 23},
      {40, 23, 23, 1},  // more than the map holds opens no more; the scroll stops at the top
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("LevelCompleted " + std::to_string(c.levelCompleted));
    // Each row gets its own set-up and tear-down on top of the ones googletest runs around the
    // test, so both must bear being called twice in a row.
    SetUp();
    OpenMap(c.levelCompleted);
    ExpectMap(c.openLevels, c.current);
    EXPECT_NEAR(Scroll(), c.scroll, 1e-4f);
    EXPECT_EQ(At<SelectLevel>("LevelMap")->lastIndex, c.current - 1);
    // After the first frame the map glides again when flung.
    EXPECT_TRUE(At<ScrollView>("Canvas/Map")->inertia);
    EXPECT_FALSE(At<ScrollMain>("Canvas/Map")->LerpV);
    TearDown();
  }
}

TEST_F(SelectLevelTest, ANegativeStoreOpensNothingAndLeavesTheMarkerWhereItIs) {
  Prefs::SetInt("LevelCompleted", 0);
  Open("Map_Level");
  const Vector3 start = SaveZone();
  // The first map, opened with 0, only supplies the marker's height to compare with. The second
  // gets -1, and -1 + 1 gives the 0 on the badge and no open level.
  SetUp();
  OpenMap(-1);
  for (int level = 1; level <= 23; ++level) EXPECT_FALSE(IsOpen(level)) << level;
  EXPECT_EQ(SaveZone().y, start.y);
  EXPECT_EQ(Badge(), "0");
}

TEST_F(SelectLevelTest, PlaysTheMapMusicOnALoop) {
  Open("Main");
  OpenMap(0);
  AudioSource* channel = Music::THIS->musicAudioSource.get();
  // Asserted rather than expected, because the next line reads the clip's name.
  ASSERT_TRUE(channel->clip());
  EXPECT_EQ(channel->clip()->name(), "Music1");
  EXPECT_TRUE(channel->loop());
  EXPECT_TRUE(channel->isPlaying());
}

TEST_F(SelectLevelTest, PressingAnOpenLevelSelectsItAndOpensThePrePlayPanel) {
  // Five wins open level 6 as the current one. Choosing 3 must swap the marks: 6 gains one and 3
  // loses it.
  OpenMap(5);
  ASSERT_FALSE(PanelShown());
  const int clicks = Clicks();

  EXPECT_TRUE(Press(LevelPath(3)));

  EXPECT_TRUE(Marked(6)) << "the level the map opened on";
  EXPECT_FALSE(Marked(3));
  // The preference is zero-based, so level 3 is stored as 2.
  EXPECT_EQ(Prefs::GetInt("Level"), 2);
  EXPECT_TRUE(PanelShown());
  EXPECT_FALSE(Shown("EscapeEvent")) << "the map's back key waits while the panel is open";
  EXPECT_EQ(SaveZone().y, Level(3)->transform()->position().y);
  EXPECT_EQ(Badge(), "3");
  EXPECT_EQ(Clicks(), clicks + 1);
  EXPECT_EQ(At<Label>("Canvas/panel_BeforePlay/Window/Ribbon/Title")->text(), "LEVEL 3");

  // Another choice from the panel's way back: level 3 gets its mark again.
  EXPECT_TRUE(Press("Canvas/panel_BeforePlay/Window/Close"));
  EXPECT_TRUE(Press(LevelPath(5)));
  EXPECT_TRUE(Marked(3));
  EXPECT_FALSE(Marked(5));
  EXPECT_EQ(Prefs::GetInt("Level"), 4);
}

TEST_F(SelectLevelTest, LockedLevelsTakeNoPress) {
  OpenMap(5);
  EXPECT_FALSE(Press(LevelPath(7)));
  EXPECT_FALSE(PanelShown());
  // The default of -1 tells "never written" apart from 0, which would mean level 1.
  EXPECT_EQ(Prefs::GetInt("Level", -1), -1);
}

TEST_F(SelectLevelTest, TheBackKeyClosesAnOpenPanelFirstThenLeavesForTheMenu) {
  OpenMap(5);
  Press(LevelPath(6));
  ASSERT_TRUE(PanelShown());
  // Forgets the loads made while opening the map, so that an empty list proves the first back key
  // changed no scene.
  loaded.clear();

  ScriptedInput::Back();
  Frames(2);
  EXPECT_FALSE(PanelShown());
  EXPECT_TRUE(Shown("EscapeEvent"));
  EXPECT_TRUE(loaded.empty()) << "still on the map";

  // With the panel gone the map's own back handling is active again, and this second press reaches
  // it.
  ScriptedInput::Back();
  Frames(2);
  EXPECT_EQ(LastLoaded(), "Main");
}

TEST_F(SelectLevelTest, ThePanelsCloseButtonGivesTheBackKeyBackToTheMap) {
  OpenMap(5);
  Press(LevelPath(6));
  EXPECT_TRUE(Press("Canvas/panel_BeforePlay/Window/Close"));
  EXPECT_FALSE(PanelShown());
  EXPECT_TRUE(Shown("EscapeEvent"));
}

TEST_F(SelectLevelTest, TheHomeButtonLeavesForTheMenu) {
  OpenMap(5);
  loaded.clear();
  const int clicks = Clicks();
  EXPECT_TRUE(Press("Canvas/TopBar/Home"));
  EXPECT_EQ(LastLoaded(), "Main");
  EXPECT_EQ(Clicks(), clicks + 1);
}

}  // namespace
