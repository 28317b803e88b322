#include "platform/services/ads/LocalVideoService.h"

#include <optional>
#include <vector>

#include "platform/core/Time.h"
#include "platform/services/ads/AdOverlayFixture.h"

namespace qv::test {
namespace {

class LocalVideoServiceTest : public AdOverlayTest {
 protected:
  static LocalVideoService::Settings Quick() {
    LocalVideoService::Settings s;
    s.loadSeconds = 1;
    s.videoSeconds = 3;
    s.skippable = {{"video", true}, {"rewardedVideo", true}, {"noSkip", false}};
    return s;
  }
  void Start(LocalVideoService::Settings s = Quick()) {
    service.emplace(std::move(s));
    service->Initialize("game", false);
  }
  // Shows a video and keeps its results.
  void Show(std::string_view placement) {
    service->Show(placement, [this](ShowResult r) { results.push_back(r); });
  }

  std::optional<LocalVideoService> service;
  std::vector<ShowResult> results;
};

TEST_F(LocalVideoServiceTest, ReadyOnlyAfterInitialiseAndItsLoad) {
  service.emplace(Quick());
  RunSeconds(2);
  EXPECT_FALSE(service->IsReady("video"));
  service->Initialize("game", false);
  RunSeconds(0.9f);
  EXPECT_FALSE(service->IsReady("video"));
  RunSeconds(0.2f);
  EXPECT_TRUE(service->IsReady("video"));
  EXPECT_TRUE(service->IsReady("")) << "the default placement is \"video\"";
  EXPECT_FALSE(service->IsReady("unknown"));
}

TEST_F(LocalVideoServiceTest, NoFillNeverGetsReady) {
  auto s = Quick();
  s.fillRate = 0;
  Start(s);
  RunSeconds(10);
  EXPECT_FALSE(service->IsReady("video"));
}

TEST_F(LocalVideoServiceTest, TheCountdownRunsInRealTimeThenOffersClose) {
  Start();
  RunSeconds(1.1f);
  Show("rewardedVideo");
  RewardedVideoOverlay* overlay = service->overlay();
  ASSERT_NE(overlay, nullptr);
  EXPECT_FALSE(service->IsReady("video")) << "one video on screen at a time";
  Time::SetTimeScale(0);  // a paused game does not hold the video
  Step();
  EXPECT_EQ(overlay->countdownLabel()->text(), "3");
  EXPECT_TRUE(overlay->skipButton()->gameObject()->activeInHierarchy());
  EXPECT_FALSE(overlay->closeButton()->gameObject()->activeInHierarchy());
  RunSeconds(1.1f);
  EXPECT_EQ(overlay->countdownLabel()->text(), "2");
  RunSeconds(2);
  EXPECT_EQ(overlay->countdownLabel()->text(), "");
  EXPECT_FALSE(overlay->skipButton()->gameObject()->activeInHierarchy());
  EXPECT_TRUE(overlay->closeButton()->gameObject()->activeInHierarchy());
  EXPECT_TRUE(results.empty());
}

TEST_F(LocalVideoServiceTest, TheOverlayControlsEndTheVideoWithItsResult) {
  struct Case {
    const char* name;
    bool forceFailure;
    float watchSeconds;
    bool skip;  // else close
    ShowResult result;
  };
  const Case cases[] = {
      {"skip", false, 1, true, ShowResult::Skipped},
      {"close at the end", false, 3.1f, false, ShowResult::Finished},
      {"forced failure", true, 0, false, ShowResult::Failed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Engine::Reset();
    results.clear();
    auto s = Quick();
    s.forceFailure = c.forceFailure;
    Start(s);
    RunSeconds(1.1f);
    Show("video");
    RewardedVideoOverlay* overlay = service->overlay();
    ASSERT_NE(overlay, nullptr);
    RunSeconds(c.watchSeconds);
    Button* control = c.skip ? overlay->skipButton() : overlay->closeButton();
    ASSERT_TRUE(control->gameObject()->activeInHierarchy());
    const ScreenPoint at = CentreOf(*control);
    Tap(at);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0], c.result);
    EXPECT_EQ(service->overlay(), nullptr);
    Tap(at);  // where the control was: nothing more
    EXPECT_EQ(results.size(), 1u);
    RunSeconds(1.1f);
    EXPECT_TRUE(service->IsReady("video")) << "the next video was prepared meanwhile";
  }
}

TEST_F(LocalVideoServiceTest, APlacementThatCannotBeSkippedHasNoSkipControl) {
  Start();
  RunSeconds(1.1f);
  Show("noSkip");
  ASSERT_NE(service->overlay(), nullptr);
  EXPECT_FALSE(service->overlay()->skipButton()->gameObject()->activeInHierarchy());
}

TEST_F(LocalVideoServiceTest, AShowThatCannotStartFailsOnTheNextFrame) {
  Start();
  Show("video");  // still loading
  EXPECT_TRUE(results.empty());
  Step();
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0], ShowResult::Failed);
  Step(10);
  EXPECT_EQ(results.size(), 1u);
  EXPECT_EQ(service->overlay(), nullptr);
}

TEST_F(LocalVideoServiceTest, TheGameUnderTheVideoHearsNoPointer) {
  MakeGameUnderneath();
  Start();
  RunSeconds(1.1f);
  Tap(ScreenPoint{540, 960});
  ASSERT_EQ(gameClicks, 1);
  ASSERT_EQ(counter->presses, 1);
  Show("video");
  Tap(ScreenPoint{540, 1700});  // on the video's backdrop
  Tap(*service->overlay()->skipButton());
  EXPECT_EQ(gameClicks, 1);
  EXPECT_EQ(counter->presses, 1);
  ASSERT_EQ(results.size(), 1u);
  Tap(ScreenPoint{540, 960});
  EXPECT_EQ(gameClicks, 2) << "the game has the pointer back once the video is gone";
  EXPECT_EQ(counter->presses, 2);
}

}  // namespace
}  // namespace qv::test
