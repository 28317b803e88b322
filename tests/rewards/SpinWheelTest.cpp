/*
 * Plays the prize wheel on its real panel and checks what a spin costs, when it is refused and
 * what it pays. A paid spin takes 100 coins at the start; a video spin is first noted in the
 * static checkFreeSpinInt and starts when the video finishes. A spin that runs to its end pays the
 * slice under the pointer, selects a clip and logs the slice's number counted from 1. The tests
 * read these traces after stepping frames, since the wheel and the panel's buttons move on only
 * with the engine.
 */
#include <set>

#include "platform/core/Log.h"
#include "platform/headless/AudioRecorder.h"
#include "rewards/WheelFixture.h"

using qv::AudioEventKind;
using qv::AudioRecorder;
using qv::Prefs;

namespace {

using SpinWheelTest = WheelPanelTest;

TEST_F(SpinWheelTest, ExactlyOneHundredCoinsOffersThePaidSpinAndLeavesNothing) {
  Prefs::SetInt("Coins", 100);
  // The panel chooses between its two spin buttons by the balance, and this frame gives it the
  // chance to see the new one.
  Run(1);
  EXPECT_TRUE(Find("Buttons/SpinNormal")->activeSelf());
  EXPECT_FALSE(Find("Buttons/SpinAfterWatchAds")->activeSelf());

  ASSERT_TRUE(SpinButton()->Press());
  EXPECT_EQ(Prefs::GetInt("Coins"), 0);
  EXPECT_FALSE(SpinButton()->interactable) << "dead while the paid spin turns";
  EXPECT_EQ(SelectedClip(), "SpinningSound");
  Run(1);
  EXPECT_FALSE(Find("Buttons/SpinNormal")->activeSelf()) << "0 coins now: the video spin is offered";
  EXPECT_TRUE(Find("Buttons/SpinAfterWatchAds")->activeSelf());
  ASSERT_TRUE(RunSpin());
  EXPECT_TRUE(SpinButton()->interactable);
}

TEST_F(SpinWheelTest, BelowOneHundredThePaidSpinOnlySelectsTheDisabledClick) {
  Prefs::SetInt("Coins", 99);
  // Called directly instead of through the button, so the refusal is shown to come from the wheel
  // and not from a hidden button.
  wheel_->StartSpinning();
  EXPECT_FALSE(wheel_->mIsPlaying);
  EXPECT_EQ(Prefs::GetInt("Coins"), 99);
  EXPECT_EQ(SelectedClip(), "DisActiveBtn");
}

TEST_F(SpinWheelTest, TheVideoButtonIsLiveExactlyWhenAVideoIsReady) {
  Prefs::SetInt("Coins", 40);
  Run(1);
  EXPECT_FALSE(VideoButton()->interactable);
  video_->SetReady(true);
  Run(1);
  EXPECT_TRUE(VideoButton()->interactable);
  video_->SetReady(false);
  Run(1);
  EXPECT_FALSE(VideoButton()->interactable);
}

TEST_F(SpinWheelTest, AVideoSpinWaitsForAFinishedVideoAndCostsNothing) {
  Prefs::SetInt("Coins", 40);
  video_->SetReady(true);
  Run(1);
  ASSERT_TRUE(VideoButton()->Press());
  // 1 means a spin is owed. The press sets it, a skipped video leaves it, and the finished video
  // takes it back to 0 as the wheel starts.
  EXPECT_EQ(PrizeWheel::checkFreeSpinInt, 1);
  EXPECT_EQ(SelectedClip(), "ButtonClick");
  EXPECT_EQ(video_->shown(), 1);
  EXPECT_EQ(video_->lastPlacement(), "rewardedVideo");

  ASSERT_TRUE(video_->Answer(qv::ShowResult::Skipped));
  EXPECT_FALSE(wheel_->mIsPlaying) << "a skipped video gives no spin";
  EXPECT_EQ(PrizeWheel::checkFreeSpinInt, 1);

  ASSERT_TRUE(VideoButton()->Press());
  ASSERT_TRUE(video_->Answer(qv::ShowResult::Finished));
  EXPECT_TRUE(wheel_->mIsPlaying);
  EXPECT_EQ(PrizeWheel::checkFreeSpinInt, 0);
  EXPECT_EQ(SelectedClip(), "SpinningSound");
  EXPECT_EQ(Prefs::GetInt("Coins"), 40);
  EXPECT_TRUE(SpinButton()->interactable) << "a video spin leaves the paid button alone";

  qv::LogCapture log;
  ASSERT_TRUE(RunSpin());
  const int slice = SliceUnderPointer();
  EXPECT_TRUE(log.Contains(std::to_string(slice + 1))) << "the slice under the pointer pays";
}

TEST_F(SpinWheelTest, ASpinAskedForWhileTheWheelTurnsIsRefusedBeforeItCostsAnything) {
  Prefs::SetInt("Coins", 300);
  wheel_->StartSpinning();
  Run(30);
  ASSERT_TRUE(wheel_->mIsPlaying);
  // Remembered so that the end of the test can show that the refused calls did not halt the wheel.
  const float rotation = wheel_->_Wheel->transform()->localRotation();

  wheel_->StartSpinning();
  // The first spin took 100 of the 300; a second charge would leave 100.
  EXPECT_EQ(Prefs::GetInt("Coins"), 200) << "no coins for the refused paid spin";

  video_->SetReady(true);
  wheel_->StartSpinningFreeAds();
  EXPECT_EQ(PrizeWheel::checkFreeSpinInt, 0) << "the flag is left as it was";
  EXPECT_EQ(video_->shown(), 0);

  // A video that was waiting finishes while the wheel turns: the spin stays owed.
  PrizeWheel::checkFreeSpinInt = 1;
  // Calls the video's callback directly, as if the video had just finished. Were the flag cleared
  // here, the player would lose the spin, because the wheel can't start it yet.
  wheel_->SpinningCallBackAfterWatchVideoAds();
  EXPECT_EQ(PrizeWheel::checkFreeSpinInt, 1);

  Run(1);
  EXPECT_NE(wheel_->_Wheel->transform()->localRotation(), rotation) << "the first spin goes on";
  qv::LogCapture log;
  ASSERT_TRUE(RunSpin());
  EXPECT_EQ(log.Lines().size(), 1u) << "one spin, one result";
  // The same call now succeeds without another video, since the flag still says that a spin is
  // owed.
  wheel_->SpinningCallBackAfterWatchVideoAds();
  EXPECT_TRUE(wheel_->mIsPlaying) << "the owed spin is granted once the wheel is free";
  EXPECT_EQ(PrizeWheel::checkFreeSpinInt, 0);
}

TEST_F(SpinWheelTest, EachSliceGrantsItsResult) {
  struct Case {
    int slice;
    int coins;
    const char* clip;
  };
  // Slices count from 0. The even ones pay and the odd ones lose, and the selected clip tells the
  // two apart.
  const Case cases[] = {{0, 100, "PlayerGetItem"}, {1, 0, "SpinningLose"},    {2, 500, "PlayerGetItem"},
                        {3, 0, "SpinningLose"},    {4, 1000, "PlayerGetItem"}, {5, 0, "SpinningLose"},
                        {6, 50000, "PlayerGetItem"}, {7, 0, "SpinningLose"},  {8, 2000, "PlayerGetItem"},
                        {9, 0, "SpinningLose"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.slice);
    // Seven coins could not buy a paid spin, so the result also shows that a spin to a named slice
    // is free: slice 4 ends at 7 + 1000 = 1007 and logs "5".
    Prefs::SetInt("Coins", 7);
    qv::LogCapture log;
    wheel_->StartSpinning(c.slice);
    ASSERT_TRUE(RunSpin());
    EXPECT_EQ(SliceUnderPointer(), c.slice);
    EXPECT_EQ(Prefs::GetInt("Coins"), 7 + c.coins);
    EXPECT_EQ(SelectedClip(), c.clip);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0], std::to_string(c.slice + 1));
  }
}

TEST_F(SpinWheelTest, TheKnotsClickAndBendThePointerWhichSpringsBack) {
  Prefs::SetInt("Coins", 100);
  AudioRecorder::Instance().Clear();
  wheel_->StartSpinning();
  const float startedAt = qv::Time::time();
  qv::GameObject* pointer = wheel_->_Selector.get();
  float largestBend = 0;
  // The time limit keeps a wheel that never stops from hanging the test; the check on the duration
  // below then fails.
  while (wheel_->mIsPlaying && qv::Time::time() < 30) {
    Run(1);
    largestBend = std::max(largestBend, std::fabs(pointer->transform()->localRotation()));
  }
  EXPECT_LE(qv::Time::time() - startedAt, 4 + 2 + kFrame) << "settling adds at most 2 s";
  // A knot may sound with either of two clips, so both are added up.
  const int clicks = AudioRecorder::Instance().Count(AudioEventKind::OneShot, "KnotClick1") +
                     AudioRecorder::Instance().Count(AudioEventKind::OneShot, "KnotClick2");
  // Three or four turns past ten knots, plus the way to the slice.
  // At its fastest the wheel passes a knot in less than a frame, so a few go unheard.
  EXPECT_GE(clicks, 20);
  // Four turns past ten knots make 40 clicks, and the way to the slice adds about ten more at
  // most.
  EXPECT_LE(clicks, 52);
  EXPECT_GT(largestBend, 10);
  EXPECT_LT(largestBend, 90) << "bent, never folded";
  // 90 frames give the pointer 1.5 s to spring back after the wheel has stopped.
  Run(90);
  EXPECT_NEAR(pointer->transform()->localRotation(), 0, 0.01) << "at rest again";
}

// On the panel the knot after the middle is still clear of the pointer at the stop, so nothing
// pushes the wheel back there; a bent pointer would turn it back by at most the margin.
TEST_F(SpinWheelTest, CentringStopsOnTheSlicesMiddlePlusTheKnotMargin) {
  wheel_->_CenterOnElement = true;
  const float margin = wheel_->mWheelMaxAngleForKnot;
  // With a margin near zero the range below would shrink to a point and no longer test the
  // centring.
  ASSERT_GT(margin, 1);
  for (int slice = 0; slice < 10; ++slice) {
    SCOPED_TRACE(slice);
    // Ten slices of 36 degrees put the middle of slice 3 at 108, so its target is 108 plus the
    // margin.
    EXPECT_FLOAT_EQ(wheel_->GetRandomElement(slice).angle, slice * 36.0f + margin);
    wheel_->StartSpinning(slice);
    ASSERT_TRUE(RunSpin());
    // The rotation includes the full turns of the spin, so it is brought into 0 to 360 before
    // comparing.
    const float stop = qv::Mathf::Repeat(wheel_->_Wheel->transform()->localRotation(), 360);
    EXPECT_GE(stop, slice * 36.0f - 1e-3f);
    EXPECT_LE(stop, slice * 36.0f + margin + 1e-3f);
    EXPECT_EQ(SliceUnderPointer(), slice);
  }
}

TEST_F(SpinWheelTest, ClosingThePanelMidSpinPaysTheDrawnSliceAndFreesTheWheel) {
  Prefs::SetInt("Coins", 100);
  qv::LogCapture log;
  wheel_->StartSpinning(4);
  Run(60);
  panel_->SetActive(false);
  EXPECT_FALSE(wheel_->mIsPlaying);
  EXPECT_TRUE(SpinButton()->interactable);
  // The named slice costs nothing, so 100 + 1000 are left. The payment happens within
  // SetActive(false), because no frame runs between hiding and this check.
  EXPECT_EQ(Prefs::GetInt("Coins"), 1100);
  EXPECT_EQ(log.Lines(), std::vector<std::string>{"5"});

  panel_->SetActive(true);
  // As in the fixture's SetUp, the panel gets two frames after it shows, so the wheel is laid out
  // before it spins.
  Run(2);
  wheel_->StartSpinning();
  EXPECT_TRUE(wheel_->mIsPlaying) << "the wheel spins again";
}

TEST_F(SpinWheelTest, StopPlayEndsTheSpinWithoutAResultAndFreesThePaidButton) {
  Prefs::SetInt("Coins", 100);
  qv::LogCapture log;
  wheel_->StartSpinning();
  Run(30);
  wheel_->StopPlay();
  Run(1);
  EXPECT_TRUE(SpinButton()->interactable);
  // 400 frames are over 6.6 s, longer than the 4 + 2 s a spin may last, so a result that was
  // merely late would show up here.
  Run(400);
  EXPECT_TRUE(log.Lines().empty());
  // The 100 coins paid at the start are not given back, and no prize is added.
  EXPECT_EQ(Prefs::GetInt("Coins"), 0);
}

}  // namespace
