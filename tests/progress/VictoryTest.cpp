#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/core/FieldRegistry.h"
#include "platform/input/Input.h"
#include "platform/prefs/Prefs.h"
#include "progress/EndPanelScene.h"
#include "progress/Victory.h"
#include "shared/FXSound.h"
#include "shared/Music.h"

using namespace qv;

namespace {

const char* const kPanel = "Canvas/panel_Victory";

// Every value each count label showed, in order (a value is listed again only after a change).
struct Trace {
  std::vector<int> score, time, bonus, total, gold;
};

class VictoryTest : public EndPanelScene {
 protected:
  // Wins level `level` with the score and time given; returns the panel once it shows.
  Victory* Win(GameState mode, int level, int score, int time) {
    Load(mode, level);
    FXSound::THIS->Sound_GunStype1();  // the ship's gun loops its channel during the run
    gm->SetScore(score);
    gm->SetTIME(time);
    gm->Victory();
    if (!FramesUntilShown(kPanel)) return nullptr;
    return Object(kPanel)->GetComponent<Victory>();
  }

  // Steps until the count-up reaches its final state (the first write of "BestScoreAll"), then
  // one frame more, recording the labels.
  Trace CountToTheEnd(const Victory& v) {
    Trace t;
    auto note = [](std::vector<int>& values, const Ref<Label>& label) {
      const int value = std::stoi(label->text());
      if (values.empty() ? value != 0 : values.back() != value) values.push_back(value);
    };
    for (int frame = 0; frame < 2000 && !Prefs::HasKey("BestScoreAll"); ++frame) {
      Frames(1);
      note(t.score, v.text_Score);
      note(t.time, v.text_Time);
      note(t.bonus, v.text_Bonus);
      note(t.total, v.text_Total);
      note(t.gold, v.text_GOLD);
    }
    firstFinalBest_ = v.text_HighScore->text();
    Frames(1);
    return t;
  }

  // step, 2 step, ... up to the first value at or past `target`.
  static std::vector<int> Counted(int step, int target) {
    std::vector<int> values;
    for (int v = step; values.empty() || values.back() < target; v += step) values.push_back(v);
    return values;
  }
  static std::vector<int> Then(std::vector<int> values, std::initializer_list<int> more) {
    values.insert(values.end(), more);
    return values;
  }

  std::string firstFinalBest_;
};

TEST_F(VictoryTest, WorkedExampleCountsEachLabelInItsStepsAndRecordsTheBest) {
  Prefs::SetInt("Coins", 100);
  Prefs::SetInt("LevelCompleted", 2);
  Victory* v = Win(GameState::AdventureScene, 5, 12345, 100);
  ASSERT_TRUE(v);

  // The set-up on activation: bonus, total, coins paid at once, the level unlocked, the effect.
  EXPECT_EQ(v->bonusScore, 11345);
  EXPECT_EQ(v->totalScore, 23690);
  EXPECT_EQ(v->GOLDbonus, 60);
  EXPECT_EQ(Prefs::GetInt("Coins"), 160);
  EXPECT_EQ(Prefs::GetInt("LevelCompleted"), 5);
  GameObject* fireworks = Object("ef_fireworks");
  ASSERT_TRUE(fireworks);
  EXPECT_EQ(fireworks->transform()->position(), (Vector3{0, 2.76f, 0}));
  EXPECT_EQ(AudioRecorder::Instance().Count(AudioEventKind::Play, "FinishCountCoins"), 1);
  EXPECT_EQ(OneShots("PlayerWin"), 1);
  EXPECT_EQ(v->text_GOLD->text(), "0");
  EXPECT_FALSE(v->text_Time->gameObject()->activeSelf());  // shown when its count begins

  const Trace t = CountToTheEnd(*v);
  // The score passes its target and is set back to it when the time starts.
  EXPECT_EQ(t.score, Then(Counted(246, 12345), {12345}));
  // The time counts up in 2s, runs down while the bonus counts, and is set back when the total starts.
  std::vector<int> time = Counted(2, 100);
  for (int value = 98; value >= 0; value -= 2) time.push_back(value);
  time.push_back(100);
  EXPECT_EQ(t.time, time);
  EXPECT_EQ(t.bonus, Then(Counted(226, 11345), {11345}));
  EXPECT_EQ(t.total, Then(Counted(246, 23690), {23690}));
  EXPECT_EQ(t.gold, Counted(1, 60));

  // The best label reads the stored best before it is written: the old one first, then the new.
  EXPECT_EQ(firstFinalBest_, "0");
  EXPECT_EQ(v->text_HighScore->text(), "23690");
  EXPECT_EQ(Prefs::GetInt("HighScore_5"), 23690);
  EXPECT_EQ(Prefs::GetInt("BestScoreAll"), 23690);
  EXPECT_EQ(Prefs::GetInt("Coins"), 160);
  // The count sound, which the gun's channel loops, stops with the count.
  EXPECT_EQ(AudioRecorder::Instance().Count(AudioEventKind::Stop, "FinishCountCoins"), 1);
  EXPECT_FALSE(FXSound::THIS->SoundGun->isPlaying());
}

TEST_F(VictoryTest, CountsEndOnTheirTargetsForEveryKindOfRun) {
  struct Case {
    const char* what;
    int score, time;
    int bonus, total, gold;    // the panel's numbers
    int firstScore, firstTime, firstBonus, firstTotal;  // the first value each label shows (0: none)
    int highestTotal;          // the largest value the total label shows after its first "0"
    const char* bonusLabel;    // at the end
  };
  const Case cases[] = {
      // The bonus is never counted; the total lands exactly on its target and the coins follow.
      {"negative bonus", 2000, 300, -1000, 1000, 10, 40, 6, -1000, 40, 1000, "-1000"},
      // A negative total is set at once, and nothing better than the stored best is recorded.
      {"negative total", 100, 100, -900, -800, 0, 2, 2, 0, -800, -800, "0"},
      // Every count still advances by 1 a frame; the time does not run down (100 / 50 is 0 ... 2 / 50).
      {"score below 50", 30, 2, 10, 40, 0, 1, 1, 1, 1, 40, "10"},
      {"score 0", 0, 10, -100, -100, 0, 0, 1, 0, -100, -100, "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    Victory* v = Win(GameState::AdventureScene, 5, c.score, c.time);
    ASSERT_TRUE(v);
    EXPECT_EQ(v->bonusScore, c.bonus);
    EXPECT_EQ(v->totalScore, c.total);
    const Trace t = CountToTheEnd(*v);
    auto first = [](const std::vector<int>& values) { return values.empty() ? 0 : values.front(); };
    EXPECT_EQ(first(t.score), c.firstScore);
    EXPECT_EQ(first(t.time), c.firstTime);
    EXPECT_EQ(first(t.bonus), c.firstBonus);
    EXPECT_EQ(first(t.total), c.firstTotal);
    EXPECT_EQ(t.total.empty() ? 0 : *std::max_element(t.total.begin(), t.total.end()), c.highestTotal);
    if (c.score < 50 && c.score > 0) {
      for (size_t i = 1; i < t.score.size(); ++i) EXPECT_EQ(t.score[i] - t.score[i - 1], 1);
      EXPECT_EQ(t.time, (std::vector<int>{1, 2}));
    }
    EXPECT_EQ(v->text_Score->text(), std::to_string(c.score));
    EXPECT_EQ(v->text_Time->text(), std::to_string(c.time));
    EXPECT_EQ(v->text_Bonus->text(), c.bonusLabel);
    EXPECT_EQ(v->text_Total->text(), std::to_string(c.total));
    EXPECT_EQ(v->text_GOLD->text(), std::to_string(c.gold));
    EXPECT_EQ(Prefs::GetInt("Coins"), c.gold);
    EXPECT_EQ(Prefs::GetInt("HighScore_5"), std::max(c.total, 0));
    EXPECT_EQ(v->text_HighScore->text(), std::to_string(std::max(c.total, 0)));
    EXPECT_EQ(Prefs::GetInt("BestScoreAll"), c.total);
  }
}

TEST_F(VictoryTest, ASecondWinOfTheLevelPaysAgainButUnlocksAndRecordsNothingNew) {
  Prefs::SetInt("LevelCompleted", 4);
  Prefs::SetInt("HighScore_5", 99999);
  for (int win = 1; win <= 2; ++win) {
    SCOPED_TRACE(win);
    Victory* v = Win(GameState::AdventureScene, 5, 12345, 100);
    ASSERT_TRUE(v);
    CountToTheEnd(*v);
    EXPECT_EQ(Prefs::GetInt("LevelCompleted"), 5);
    EXPECT_EQ(Prefs::GetInt("Coins"), 60 * win);
    // A total below the stored best leaves it, and the label shows the stored best.
    EXPECT_EQ(Prefs::GetInt("HighScore_5"), 99999);
    EXPECT_EQ(v->text_HighScore->text(), "99999");
    EXPECT_EQ(Prefs::GetInt("BestScoreAll"), 23690);
    Prefs::DeleteKey("BestScoreAll");
  }
  // An older level won later leaves the unlock where it is.
  Victory* v = Win(GameState::AdventureScene, 3, 1000, 10);
  ASSERT_TRUE(v);
  EXPECT_EQ(Prefs::GetInt("LevelCompleted"), 5);
}

TEST_F(VictoryTest, ACountLabelThatIsNotANumberStopsTheCountForGood) {
  Victory* v = Win(GameState::AdventureScene, 5, 12345, 100);
  ASSERT_TRUE(v);
  Frames(3);
  v->text_Score->SetText("12 345");
  Frames(600);
  EXPECT_EQ(v->text_Time->text(), "0");
  EXPECT_FALSE(v->text_Time->gameObject()->activeSelf());
  EXPECT_EQ(v->text_Total->text(), "0");
  EXPECT_FALSE(Prefs::HasKey("BestScoreAll"));
  EXPECT_FALSE(Prefs::HasKey("HighScore_5"));

  // The content checker holds the panel's count labels to a number at the start.
  std::vector<std::string> faults;
  ComponentType::Find("Victory")->rule(*v, faults);
  ASSERT_EQ(faults.size(), 1u);
  EXPECT_NE(faults[0].find("text_Score"), std::string::npos) << faults[0];
}

TEST_F(VictoryTest, ButtonsLeaveThePanelForTheirSceneAndMode) {
  enum class Press { Replay, Next, Back };
  struct Case {
    const char* what;
    GameState mode;
    Press press;
    int randomuniads;
    const char* scene;  // the scene loaded; "Battle" again for the endless replay, null for none
    GameState modeAfter;
    int interstitials;
    bool banner;
  };
  const Case cases[] = {
      {"replay, level", GameState::AdventureScene, Press::Replay, 1, nullptr, GameState::AdventureScene, 0, false},
      {"replay, endless", GameState::EndlessScene, Press::Replay, 1, "Battle", GameState::EndlessScene, 0, false},
      {"next, level", GameState::AdventureScene, Press::Next, 2, "Map_Level", GameState::BeforeStart, 1, false},
      {"next, endless", GameState::EndlessScene, Press::Next, 2, "Main", GameState::HomeScene, 1, false},
      {"back 1, level", GameState::AdventureScene, Press::Back, 1, "Map_Level", GameState::BeforeStart, 1, true},
      {"back 2, level", GameState::AdventureScene, Press::Back, 2, "Map_Level", GameState::BeforeStart, 0, true},
      {"back 2, endless", GameState::EndlessScene, Press::Back, 2, "Main", GameState::HomeScene, 0, true},
      {"back, other mode", GameState::SettingPopup, Press::Back, 1, nullptr, GameState::SettingPopup, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    Victory* v = Win(c.mode, 5, 12345, 100);
    ASSERT_TRUE(v);
    Frames(2);
    v->randomuniads = c.randomuniads;
    ASSERT_TRUE(v->panel_BeforePlay);
    TakeBannerDown();
    const Ref<GameManagerBehavior> manager(gm);
    const int clicks = OneShots("ButtonClick");
    const char* button = c.press == Press::Replay ? "btn_Replay" : c.press == Press::Next ? "btn_Next" : "btn_Back";
    ASSERT_TRUE(ButtonAt(std::string(kPanel) + "/Board/" + button)->Press());
    EXPECT_EQ(OneShots("ButtonClick"), clicks + 1);
    Frames(1);

    EXPECT_EQ(Mode(), c.modeAfter);
    EXPECT_EQ(InterstitialsShown(), c.interstitials);
    EXPECT_EQ(BannerUp(), c.banner);
    ExpectSceneAfterPress(c.scene, manager);
    if (c.press == Press::Replay && c.mode == GameState::AdventureScene) {
      EXPECT_FALSE(v->gameObject()->activeSelf());
      EXPECT_TRUE(v->panel_BeforePlay->activeSelf());
    }
    if (c.press == Press::Replay) {
      const AudioSource* music = Music::THIS->musicAudioSource.get();
      ASSERT_TRUE(music->clip());
      const std::string& clip = music->clip()->name();
      EXPECT_TRUE(clip >= "Music2" && clip <= "Music5") << clip;
      EXPECT_TRUE(music->loop());
      EXPECT_TRUE(music->isPlaying());
    }
  }
}

// The win is stored the moment the level is won, not a second later when its panel shows: a pause
// in that second (the pause button, or the window losing focus), then HOME or BACK HOME, or the
// game killed then, keep the next level open and the coins paid; the panel pays nothing twice.
TEST_F(VictoryTest, AWonLevelIsKeptWhateverThePlayerDoesBeforeItsPanelShows) {
  struct Case {
    const char* what;
    bool focusLost;                     // pauses as the window losing focus does
    std::vector<const char*> presses;   // in the second before the panel shows
    const char* sceneAfter;
  };
  const Case cases[] = {
      {"pause, HOME", false, {"Canvas/PauseBtn", "Canvas/Pause/panel_Pause/Box/btn_Home"}, "Map_Level"},
      {"pause, BACK HOME", false, {"Canvas/PauseBtn", "Canvas/Pause/panel_Pause/Box/btn_BackHome"}, "Main"},
      {"focus lost, HOME", true, {"Canvas/Pause/panel_Pause/Box/btn_Home"}, "Map_Level"},
      {"killed at once", false, {}, nullptr},
      {"the panel shows and counts to its end", false, {}, "Battle"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Prefs::DeleteAll();
    Prefs::SetInt("Coins", 100);
    Prefs::SetInt("LevelCompleted", 4);
    Prefs::Save();
    Load(GameState::AdventureScene, 5);
    GameManagerBehavior::CoinsEarn = 7;
    gm->SetScore(12345);  // 60 coins of score bonus
    gm->Victory();
    if (c.sceneAfter) {
      if (c.focusLost) {
        qv::InputEvents::FocusLost();
        Frames(1);
        qv::InputEvents::FocusGained();
      }
      for (const char* path : c.presses) {
        ASSERT_TRUE(ButtonAt(path) && ButtonAt(path)->Press()) << path;
        Frames(1);
      }
      Frames(120);
      EXPECT_EQ(SceneName(), c.sceneAfter);
      if (std::string(c.sceneAfter) == "Battle") {
        ASSERT_TRUE(Object(kPanel) && Object(kPanel)->activeInHierarchy());
        const Victory& panel = *Object(kPanel)->GetComponent<Victory>();
        CountToTheEnd(panel);
        EXPECT_EQ(panel.text_GOLD->text(), "60");
      }
    }
    store_.ReopenAfterAKill();
    EXPECT_EQ(Prefs::GetInt("LevelCompleted"), 5);
    EXPECT_EQ(Prefs::GetInt("Coins"), 100 + 7 + 60);
  }
}

}  // namespace
