/*
 * Plays the wheel inside the full menu scene, where the panel is opened, spun and closed by
 * pressing buttons at their paths. One test follows a paid spin from the charge to the prize; the
 * other follows a video spin through the menu's own video manager. Both use the stored coins to
 * decide which spin the panel offers.
 */
#include <string>
#include <vector>

#include "menus/MenuScene.h"
#include "platform/core/Log.h"
#include "platform/prefs/Prefs.h"
#include "platform/services/ads/ScriptedVideoService.h"
#include "rewards/PrizeWheel.h"

namespace {

// The wheel as the player meets it: on the menu scene, behind the menu's wheel button.
class WheelInMenuTest : public MenuScene {
 protected:
  void TearDown() override {
    MenuScene::TearDown();
    PrizeWheel::checkFreeSpinInt = 0;
  }
  static PrizeWheel* Wheel() { return At<PrizeWheel>(std::string(kPanel) + "/WheelRoot"); }
  static bool SpinUntilStopped() {
    // At most 480 frames, so a wheel that never stops gives false instead of a hang.
    for (int i = 0; i < 8 * 60 && Wheel()->mIsPlaying; ++i) Frames(1);
    return !Wheel()->mIsPlaying;
  }

  static constexpr const char* kWheelButton = "Canvas/ViewMain/Buttons/Row/BtnWheel";
  static constexpr const char* kPanel = "Canvas/Features/SpinWheel/panel_wheel";
};

TEST_F(WheelInMenuTest, TheWheelButtonOpensThePanelWhereAPaidSpinPaysAndItsCloseButtonHidesIt) {
  qv::Prefs::SetInt("Coins", 100);
  Open("Main");
  EXPECT_FALSE(Shown(kPanel));
  ASSERT_TRUE(Press(kWheelButton));
  ASSERT_TRUE(Shown(kPanel));
  Frames(1);

  qv::LogCapture log;
  ASSERT_TRUE(Press(std::string(kPanel) + "/Buttons/SpinNormal/SpinBtn"));
  EXPECT_EQ(qv::Prefs::GetInt("Coins"), 0);
  EXPECT_FALSE(Shown(std::string(kPanel) + "/Close")) << "no closing while the wheel turns";
  ASSERT_TRUE(SpinUntilStopped());
  // The result's line is its slice's number; the menu writes lines of its own.
  std::vector<int> results;
  for (const std::string& line : log.Lines()) {
    // Keeps only lines made of digits, so the menu's own messages don't count as results.
    if (line.find_first_not_of("0123456789") == std::string::npos) results.push_back(std::stoi(line));
  }
  ASSERT_EQ(results.size(), 1u);
  const int slice = results[0];
  const int prizes[] = {100, 0, 500, 0, 1000, 0, 50000, 0, 2000, 0};
  // The log counts slices from 1 and the table from 0: "5" reads prizes[4], 1000. The spin had
  // emptied the balance, so it now equals the prize alone.
  EXPECT_EQ(qv::Prefs::GetInt("Coins"), prizes[slice - 1]);

  ASSERT_TRUE(Press(std::string(kPanel) + "/Close"));
  EXPECT_FALSE(Shown(kPanel));
}

TEST_F(WheelInMenuTest, AWatchedVideoSpinsTheWheelThroughTheMenusVideoManager) {
  // With no coins the panel offers the video spin, whose button is pressed below.
  qv::Prefs::SetInt("Coins", 0);
  Open("Main");
  auto* video = qv::ScriptedVideoService::Installed();
  ASSERT_NE(video, nullptr);
  video->SetReady(true);
  ASSERT_TRUE(Press(kWheelButton));
  // Gives the opened panel a frame to show that button and make it live, as a video is already
  // ready.
  Frames(1);
  ASSERT_TRUE(Press(std::string(kPanel) + "/Buttons/SpinAfterWatchAds/SpinAdBtn"));
  EXPECT_EQ(PrizeWheel::checkFreeSpinInt, 1);
  ASSERT_TRUE(video->Answer(qv::ShowResult::Finished));
  EXPECT_TRUE(Wheel()->mIsPlaying);
  EXPECT_EQ(PrizeWheel::checkFreeSpinInt, 0);
  ASSERT_TRUE(SpinUntilStopped());
}

}  // namespace
