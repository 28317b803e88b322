/*
 * Drives video ads through a scripted service: ShowAd starts a video and the test's Answer ends it
 * with a chosen result. A result initialises the service again, even when the manager that asked
 * is gone. With a manager there, a failed or skipped video also logs its line, and a finished one
 * clears the waiting flags of the features present in the scene.
 */
#include "services/VideoAdManager.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/services/Config.h"
#include "platform/services/Services.h"
#include "platform/services/ads/ScriptedVideoService.h"
#include "progress/LevelFailedUIController.h"
#include "rewards/DailyEvent.h"
#include "rewards/PrizeWheel.h"
#include "support/EngineTest.h"

namespace {

constexpr const char* kFailedLine = "I swear this has never happened to me before";
constexpr const char* kSkippedLine = "Ad skipped. Son, I am dissapointed in you";

class VideoAdManagerTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    qv::Config::Override("ads.gameId", "game-42");
    auto service = std::make_unique<qv::ScriptedVideoService>();
    // The raw pointer is taken before the move, because ownership then passes to
    // RewardedVideoService and `service` is left null.
    videos = service.get();
    qv::RewardedVideoService::Install(std::move(service));
    manager = qv::GameObject::Create("VideoAds")->AddComponent<VideoAdManager>();
  }
  void TearDown() override {
    EngineTest::TearDown();
    qv::InstallScriptedServices();
    qv::Config::Reset();
    ClearFlags();
  }
  // These are static members, so they belong to no object and would carry a waiting request over
  // into the next test.
  static void ClearFlags() {
    PrizeWheel::checkFreeSpinInt = 0;
    DailyEvent::isFreeAd = 0;
    LevelFailedUIController::isTakeHeath = 0;
  }
  // Shows a video and ends it with `result`.
  void Watch(const std::string& zone, qv::ShowResult result) {
    // The service must have been made ready first, or there is no video to answer. A failed ASSERT
    // here leaves only Watch, and the calling test runs on.
    manager->ShowAd(zone);
    ASSERT_TRUE(videos->Answer(result));
  }
  static void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) qv::Engine::Step(1 / 60.f);
  }

  qv::ScriptedVideoService* videos = nullptr;
  VideoAdManager* manager = nullptr;
  qv::LogCapture log;
};

TEST_F(VideoAdManagerTest, GameIdComesFromTheConfiguration) { EXPECT_EQ(manager->gameID, "game-42"); }

TEST_F(VideoAdManagerTest, NothingReadyShowsNothingAndNoResultEverComes) {
  manager->ShowAd("rewardedVideo");
  Step(120);
  EXPECT_EQ(videos->shown(), 0);
  // Answer returns false when no video is waiting for a result, so this also proves that ShowAd
  // left nothing pending.
  EXPECT_FALSE(videos->Answer(qv::ShowResult::Finished));
  EXPECT_EQ(videos->initializeCount(), 0);
  EXPECT_FALSE(log.Contains(kFailedLine));
  EXPECT_FALSE(log.Contains(kSkippedLine));
}

TEST_F(VideoAdManagerTest, ShowsThePlacementAskedForAndEmptyMeansTheDefault) {
  videos->SetReady(true);
  manager->ShowAd("rewardedVideo");
  EXPECT_EQ(videos->lastPlacement(), "rewardedVideo");
  videos->Answer(qv::ShowResult::Finished);
  manager->ShowAd("");
  EXPECT_EQ(videos->shown(), 2);
  EXPECT_EQ(videos->lastPlacement(), "");
}

TEST_F(VideoAdManagerTest, EveryResultInitialisesAgainAndFailuresSaySo) {
  struct Case {
    qv::ShowResult result;
    const char* line;  // null: neither line
  };
  const Case cases[] = {
      {qv::ShowResult::Failed, kFailedLine},
      {qv::ShowResult::Skipped, kSkippedLine},
      {qv::ShowResult::Finished, nullptr},
  };
  videos->SetReady(true);
  int initialised = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.result));
    // A new capture for each case keeps the counts at 0 or 1; the fixture's `log` lives for the
    // whole test and would add the cases up.
    qv::LogCapture lines;
    manager->ShowAd("video");
    ASSERT_TRUE(videos->Answer(c.result));
    // The service and its count live through the loop, so the expected value climbs 1, 2, 3 over
    // the three results.
    EXPECT_EQ(videos->initializeCount(), ++initialised);
    EXPECT_EQ(videos->lastGameId(), "game-42");
    EXPECT_FALSE(videos->lastTestMode());
    // This compares pointers, not text, which works because the table holds the very same
    // constants. For the Finished case the null pointer matches neither, so both counts must be 0.
    EXPECT_EQ(lines.Count(kFailedLine), c.line == kFailedLine ? 1 : 0);
    EXPECT_EQ(lines.Count(kSkippedLine), c.line == kSkippedLine ? 1 : 0);
  }
}

TEST_F(VideoAdManagerTest, OneShowGetsExactlyOneResult) {
  videos->SetReady(true);
  manager->ShowAd("video");
  EXPECT_TRUE(videos->Answer(qv::ShowResult::Skipped));
  EXPECT_FALSE(videos->Answer(qv::ShowResult::Skipped));
  EXPECT_FALSE(videos->Answer(qv::ShowResult::Finished));
  EXPECT_EQ(log.Count(kSkippedLine), 1);
  EXPECT_EQ(videos->initializeCount(), 1);
}

TEST_F(VideoAdManagerTest, AResultAfterASceneChangeReachesTheManagerOnScreen) {
  videos->SetReady(true);
  manager->ShowAd("video");
  // The video is still unanswered when its manager goes, and a frame passes before the next
  // manager is made, so the result cannot rely on the object that asked for it.
  qv::Destroy(manager->gameObject());
  Step();
  auto* next = qv::GameObject::Create("NextScene")->AddComponent<VideoAdManager>();
  next->gameID = "next-game";
  videos->Answer(qv::ShowResult::Skipped);
  EXPECT_EQ(log.Count(kSkippedLine), 1);
  // The changed id tells the two managers apart: game-42 here would mean the result had used the
  // old one's settings.
  EXPECT_EQ(videos->lastGameId(), "next-game");
}

TEST_F(VideoAdManagerTest, AResultWithNoManagerLeftStillRestartsTheService) {
  videos->SetReady(true);
  manager->ShowAd("video");
  qv::Destroy(manager->gameObject());
  Step();
  videos->Answer(qv::ShowResult::Failed);
  EXPECT_EQ(videos->initializeCount(), 1);
  // With no manager to take an id from, the one expected is the configured value that SetUp put in
  // place.
  EXPECT_EQ(videos->lastGameId(), "game-42");
}

TEST_F(VideoAdManagerTest, AFinishedVideoServesEveryWaitingFeatureThatIsOnScreen) {
  videos->SetReady(true);
  qv::GameObject::Create("Wheel")->AddComponent<PrizeWheel>();
  qv::GameObject::Create("FreeCoins")->AddComponent<DailyEvent>();
  PrizeWheel::checkFreeSpinInt = 1;
  DailyEvent::isFreeAd = 1;
  LevelFailedUIController::isTakeHeath = 1;  // no failure panel in this scene

  // A skipped video earns nothing, so the requests must still be waiting for the finished one
  // below.
  Watch("rewardedVideo", qv::ShowResult::Skipped);
  EXPECT_EQ(PrizeWheel::checkFreeSpinInt, 1);
  EXPECT_EQ(DailyEvent::isFreeAd, 1);

  Watch("video", qv::ShowResult::Finished);  // an unrewarded video serves them too
  EXPECT_EQ(PrizeWheel::checkFreeSpinInt, 0);
  EXPECT_EQ(DailyEvent::isFreeAd, 0);
  EXPECT_EQ(LevelFailedUIController::isTakeHeath, 1) << "its feature is not here: it waits on";
}

}  // namespace
