/*
 * Plays real levels with the autopilot to check that it wins, that a run can be repeated exactly
 * and that it lets go of the ship during a pause; the last test covers only the reading of level
 * ranges. AutoplayRun takes a seed and a frame time and plays a level through to its LevelResult,
 * while the pause test moves an Autopilot frame by frame. Engine state is shared by the whole
 * process, so a test that starts over resets it and installs the content loader again.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Autopilot.h"
#include "app/AutoplayRun.h"
#include "platform/content/Content.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "support/EngineTest.h"
#include "support/TempStore.h"

namespace {

// The autopilot against the game's real content: fire, dives, hunting chickens and the boss on.
class AutopilotTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    qv::InstallContentLoader();
  }

  TempStore store_{"autopilot"};
};

TEST_F(AutopilotTest, WinsLevelOneOnAFixedSeed) {
  std::string error;
  const LevelResult result = AutoplayRun(3, 1.0f / 60).PlayFromMap(1, error);
  EXPECT_EQ(error, "");
  EXPECT_TRUE(result.won);
  // Only lower bounds are checked, so the exact figures can shift with the game's tuning without
  // failing the test.
  EXPECT_GT(result.score, 0);
  EXPECT_GT(result.coins, 0);
  EXPECT_GT(result.time, 10);
}

// Two runs in one process, each from a fresh store as a new player's would be.
TEST_F(AutopilotTest, SameSeedAndFrameTimePlayTheSame) {
  std::string error;
  const LevelResult first = AutoplayRun(11, 1.0f / 60).PlayFromMap(2, error);
  qv::Engine::Reset();
  qv::InstallContentLoader();
  TempStore fresh("autopilot-again");
  const LevelResult second = AutoplayRun(11, 1.0f / 60).PlayFromMap(2, error);
  EXPECT_EQ(error, "");
  // Two runs that scored nothing would also be equal, so the first has to have scored.
  EXPECT_GT(first.score, 0);
  EXPECT_EQ(first.won, second.won);
  EXPECT_EQ(first.score, second.score);
  // Compared without a tolerance: the same steps in the same order must add up to the very same
  // time.
  EXPECT_EQ(first.time, second.time);
  EXPECT_EQ(first.coins, second.coins);
  EXPECT_EQ(first.frames, second.frames);
}

// A pilot that kept its finger on the ship under the pause panel dragged the ship there and,
// pressing again where the ship had gone, worked the panel's buttons (HOME took it to the map).
TEST_F(AutopilotTest, TheFingerIsOffTheShipWhileThePausePanelIsOpen) {
  for (const bool byFocus : {false, true}) {
    SCOPED_TRACE(byFocus ? "the window lost its focus" : "the pause button");
    qv::Engine::Reset();
    qv::InstallContentLoader();
    ASSERT_TRUE(qv::SceneManager::LoadNow("Level1"));
    Autopilot pilot;
    auto fly = [&](int frames) {
      for (int i = 0; i < frames; ++i) {
        // The pilot moves its finger before the step, so the frame already plays with that input.
        pilot.Fly(kFrame);
        qv::Engine::Step(kFrame);
      }
    };
    fly(300);
    // Without a finger on the ship beforehand, the checks during the pause would pass without
    // proving anything.
    ASSERT_TRUE(qv::Input::GetMouseButton(0)) << "the pilot flies with its finger on the ship";
    if (byFocus) {
      qv::InputEvents::FocusLost();
      // One frame runs without focus, and the focus is back before the checks, so the panel has to
      // stay open by itself.
      qv::Engine::Step(kFrame);
      qv::InputEvents::FocusGained();
    } else {
      ASSERT_TRUE(qv::GameObject::Find("Canvas/PauseBtn")->GetComponent<qv::Button>()->Press());
    }
    // The panel gets two frames to open and the pilot to let go before every frame is checked.
    fly(2);
    const qv::GameObject* panel = qv::GameObject::Find("Canvas/Pause/panel_Pause");
    ASSERT_TRUE(panel);
    const qv::Vector3 shipAt = qv::GameObject::FindWithTag("Player")->transform()->position();
    // Each frame is checked because a single short press would be enough to drag the ship or work
    // a button.
    for (int i = 0; i < 180; ++i) {
      fly(1);
      ASSERT_FALSE(qv::Input::GetMouseButton(0)) << "frame " << i << " of the pause";
    }
    EXPECT_EQ(qv::SceneManager::GetActiveScene().name(), "Level1");
    EXPECT_TRUE(panel->activeInHierarchy());
    EXPECT_EQ(qv::GameObject::FindWithTag("Player")->transform()->position(), shipAt);

    ASSERT_TRUE(qv::GameObject::Find("Canvas/Pause/panel_Pause/Box/btn_Resume")->GetComponent<qv::Button>()->Press());
    // The pilot has three frames after the resume to press again.
    fly(3);
    EXPECT_TRUE(qv::Input::GetMouseButton(0)) << "the finger goes back on the ship";
  }
}

TEST(AutoplayLevels, ParsesALevelOrARange) {
  struct Case {
    std::string text;
    bool ok;
    std::vector<int> levels;
  };
  // A range may be a single level, as in `7-7`, but may not run backwards, lack an end or carry
  // trailing text; level 0 is refused because levels count from 1.
  const std::vector<Case> cases = {
      {"5", true, {5}},       {"1-3", true, {1, 2, 3}}, {"7-7", true, {7}}, {"3-1", false, {}},
      {"0", false, {}},       {"1-", false, {}},        {"1-3x", false, {}}, {"x", false, {}},
      {"", false, {}},
  };
  for (const Case& c : cases) {
    std::vector<int> levels;
    EXPECT_EQ(AutoplayRun::ParseLevels(c.text, levels), c.ok) << c.text;
    // After a refusal only the returned value counts, so the contents of `levels` are not checked.
    if (c.ok) {
      EXPECT_EQ(levels, c.levels) << c.text;
    }
  }
}

}  // namespace
