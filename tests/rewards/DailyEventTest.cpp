/*
 * Feeds the free-coins button server times, free-ad counts and video states, and checks its label,
 * its countdown and the coins it pays. Opening the panel leads to a time request; the answer, the
 * count left and the video state together choose between "ACTIVE" and "WAIT", and later frames
 * carry the clock on between requests. Pressing an active button takes one free ad and starts a
 * video, and only a finished video leads on to the paying popup. Preferences, the fake web
 * requests and the fake videos are shared state, so tests with several cases leave the scene and
 * mostly clear the store between them.
 */
#include "rewards/DailyEvent.h"

#include <gtest/gtest.h>

#include <set>

#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/prefs/Prefs.h"
#include "progress/DataManager.h"
#include "rewards/GiftScene.h"
#include "services/VideoAdManager.h"

using namespace qv;

namespace {

// The free-coins button with a window from 08:00 to 22:00, the free-ad counter at `n` and the
// menu's time manager and video manager.
class DailyEventTest : public GiftScene {
 protected:
  // The counter and the video state are set before any component exists, and the managers are
  // created before the panel is wired, so the button's first frame finds all of them in place.
  DailyEvent* Open(int n, bool videoReady) {
    Prefs::SetInt("FreeAdsNumber", n);
    videos().SetReady(videoReady);
    GameObject* menu = GameObject::Create("Managers");
    menu->AddComponent<DataManager>();
    menu->AddComponent<VideoAdManager>();
    GameObject::Create("TimeManager")->AddComponent<TimeManager>();
    DailyEvent* coins = Wire(Place("panel_gift_free")->GetComponent<DailyEvent>());
    Frames(1);
    return coins;
  }
  // The check's answer is taken in one frame and evaluated in the next.
  static void ServerTime(const std::string& time) { ServerSays("2024-05-01/" + time, 2); }
  static const std::string& Label(DailyEvent* d) { return d->timeLabel->text(); }
  static int FreeAds() { return DataManager::Instance->FreeAdNumber(); }
};

TEST_F(DailyEventTest, TheWindowRowsSetTheButtonAndTheCountdown) {
  struct Case {
    const char* name;
    const char* c;
    int n;
    bool ready;
    const char* label;
    TimeSpan span;  // the countdown's span
    // Differs from n in one row only: after the window an empty counter is refilled from 0 to 10.
    int nAfter;
  };
  const auto hms = [](int h, int m = 0, int s = 0) { return TimeSpan::FromHMS(h, m, s); };
  // Inside the window with videos left, the span runs to the end: 22 - 12 = 10 hours. In the other
  // rows it runs to the start and turns negative once that has passed: 8 - 6 = 2 before the
  // window, 8 - 12 = -4 inside with none left, 8 - 23 = -15 after it. Both edges belong to the
  // window.
  const Case cases[] = {
      {"1 inside, videos left, one ready", "12:00:00", 3, true, "ACTIVE", hms(10), 3},
      {"2 inside, videos left, none ready", "12:00:00", 3, false, "WAIT", hms(10), 3},
      {"3 inside, no videos left", "12:00:00", 0, true, "WAIT", hms(-4), 0},
      {"4 before, no videos left", "06:00:00", 0, true, "WAIT", hms(2), 0},
      {"5 before, videos left", "06:00:00", 3, true, "WAIT", hms(2), 3},
      {"6 after, no videos left: refilled", "23:00:00", 0, true, "ACTIVE", hms(-15), 10},
      {"7 after, videos left", "23:00:00", 2, false, "ACTIVE", hms(-15), 2},
      {"c equal to s is inside", "08:00:00", 3, true, "ACTIVE", hms(14), 3},
      {"c equal to e is inside", "22:00:00", 3, true, "ACTIVE", hms(0), 3},
      {"c equal to e with none left is row 3", "22:00:00", 0, true, "WAIT", hms(-14), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Leave();
    Prefs::DeleteAll();
    DailyEvent* coins = Open(c.n, c.ready);
    // The placeholder stays until a server answer has been evaluated, so no row is chosen from the
    // device's own clock.
    EXPECT_EQ(Label(coins), "---");
    ServerTime(c.c);
    EXPECT_EQ(Label(coins), c.label);
    EXPECT_EQ(coins->timerButton->interactable, std::string(c.label) == "ACTIVE");
    EXPECT_EQ(coins->_remainingTime, c.span);
    EXPECT_EQ(FreeAds(), c.nAfter);
    EXPECT_EQ(coins->CountNumAds->text(), std::to_string(c.n)) << "shown before the row runs";
    EXPECT_FALSE(coins->countIsReady && coins->countIsReady2);
  }
}

TEST_F(DailyEventTest, MoreThanTenVideosInsideTheWindowChangeNothing) {
  // Eleven is one above the refill of ten and matches no row, so the label keeps its placeholder
  // although timerSet is true.
  DailyEvent* coins = Open(11, true);
  ServerTime("12:00:00");
  EXPECT_EQ(Label(coins), "---");
  EXPECT_TRUE(coins->timerSet);
}

TEST_F(DailyEventTest, NoVideosLeftWaitsUntilTheEndOfTheWindowThenRefillsTen) {
  DailyEvent* coins = Open(0, true);
  // Two seconds before the end. At 22:00:00 exactly the window still counts as open, so the refill
  // comes only once that second has been passed.
  ServerTime("21:59:58");
  EXPECT_EQ(Label(coins), "WAIT");
  // Waiting, the button follows the server's clock on from that answer.
  Frames(2 * 60 - 4);
  // At 60 frames a second, 116 frames stop just short of the two seconds and the next 8 go past
  // them, which pins the change to a few frames.
  EXPECT_EQ(Label(coins), "WAIT");
  Frames(8);
  EXPECT_EQ(Label(coins), "ACTIVE");
  EXPECT_EQ(FreeAds(), 10);
  EXPECT_TRUE(coins->timerButton->interactable);
  // This holds only while kCheckSeconds is longer than the roughly two seconds played here.
  EXPECT_EQ(http().requests(), 1) << "no second check was due yet";
}

// Between the paced checks the button turns in the frame a fresh answer would have turned it.
TEST_F(DailyEventTest, AWaitingButtonTurnsActiveAtOnceWhenItsMomentComesWithoutAskingAgain) {
  struct Case {
    const char* name;
    const char* c;
    bool readyAtFirst;
    int stillWaiting, activeBy;  // frames after the answer was taken in
  };
  // A video becoming ready shows in the very next frame. From 07:59:59 the window opens one second
  // later, about 60 frames, so the button must still wait at 58 and be active by 62.
  const Case cases[] = {
      {"a video gets ready", "12:00:00", false, 1, 2},
      {"the window opens", "07:59:59", true, 58, 62},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Leave();
    Prefs::DeleteAll();
    DailyEvent* coins = Open(3, c.readyAtFirst);
    ServerTime(c.c);
    EXPECT_EQ(Label(coins), "WAIT");
    // This is the event awaited in the first row; in the second the video was ready already and
    // only the clock moves.
    videos().SetReady(true);
    Frames(c.stillWaiting - 1);  // ServerTime ran one already
    EXPECT_EQ(Label(coins), "WAIT");
    Frames(c.activeBy - c.stillWaiting);
    EXPECT_EQ(Label(coins), "ACTIVE");
    EXPECT_EQ(http().requests(), 1);
  }
}

TEST_F(DailyEventTest, TheTimeIsAskedEveryFewSecondsNotEveryFrame) {
  struct Case {
    const char* name;
    const char* c;
    int n;
    bool ready;
    const char* label;
  };
  const Case cases[] = {
      {"before the window", "06:00:00", 3, true, "WAIT"},
      {"no video ready", "12:00:00", 3, false, "WAIT"},
      {"no videos left", "12:00:00", 0, true, "WAIT"},
      {"after the window", "23:00:00", 2, true, "ACTIVE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Leave();
    Prefs::DeleteAll();
    DailyEvent* coins = Open(c.n, c.ready);
    // Ten seconds with every request answered in the frame after it was sent.
    for (int frame = 0; frame < 600; ++frame) {
      // Answering only when a request is waiting keeps the server fast, so the pacing measured
      // here comes from the button and not from slow replies.
      if (http().waiting() > 0) http().Answer(200, std::string("2024-05-01/") + c.c);
      Frames(1);
    }
    EXPECT_EQ(Label(coins), c.label);
    EXPECT_GE(http().requests(), 2) << "the time is still checked";
    // The extra one is the request made on opening, before any interval has passed.
    EXPECT_LE(http().requests(), static_cast<int>(10 / DailyEvent::kCheckSeconds) + 1);
  }
}

TEST_F(DailyEventTest, TheLastVideoTurnsTheButtonToWaitAtOnceAndItsEndPaysThroughThePopup) {
  // One free ad is left, so this press empties the counter and the button must change while the
  // video is still running.
  DailyEvent* coins = Open(1, true);
  ServerTime("12:00:00");
  ASSERT_EQ(Label(coins), "ACTIVE");
  ASSERT_TRUE(coins->timerButton->Press());
  EXPECT_EQ(Label(coins), "WAIT");
  EXPECT_FALSE(coins->timerButton->interactable);
  EXPECT_EQ(FreeAds(), 0) << "taken when the video starts";
  EXPECT_EQ(videos().shown(), 1);
  EXPECT_EQ(videos().lastPlacement(), "rewardedVideo");
  EXPECT_EQ(DailyEvent::isFreeAd, 1);
  // One more frame shows that the regular update agrees with the label set by the press and does
  // not turn it back.
  Frames(1);
  EXPECT_EQ(Label(coins), "WAIT");

  ASSERT_TRUE(videos().Answer(ShowResult::Finished));
  EXPECT_EQ(DailyEvent::isFreeAd, 0);
  EXPECT_TRUE(PopupObject()->activeSelf());
  // The amount is random, so the test checks its rule, one of 5, 10, 15 or 20, instead of a fixed
  // number.
  const int paid = RunPopup();
  EXPECT_EQ(paid % 5, 0);
  EXPECT_GE(paid, 5);
  EXPECT_LE(paid, 20);
}

TEST_F(DailyEventTest, ASkippedVideoPaysNothingAndLeavesTheFlag) {
  DailyEvent* coins = Open(3, true);
  ServerTime("12:00:00");
  ASSERT_TRUE(coins->timerButton->Press());
  ASSERT_TRUE(videos().Answer(ShowResult::Skipped));
  EXPECT_EQ(DailyEvent::isFreeAd, 1);
  EXPECT_FALSE(PopupObject()->activeSelf());
  // The free ad was taken when the video started and is not given back: 3 becomes 2.
  EXPECT_EQ(FreeAds(), 2);
}

TEST_F(DailyEventTest, WhileWaitingOneTimeRequestIsInFlightAndAFailedOnePausesTheChecks) {
  DailyEvent* coins = Open(3, true);
  Frames(30);
  EXPECT_EQ(http().waiting(), 1u) << "the per-frame checks wait for the one in flight";
  EXPECT_EQ(http().requests(), 1);
  ASSERT_TRUE(http().Fail("no route"));
  Frames(2);
  EXPECT_EQ(Label(coins), "---") << "a failed check changes nothing";
  // The pause is measured from the failure, not from when the request was sent. With the 2 frames
  // above this stops 2 frames short of kCheckSeconds, and the 4 below carry it 2 frames past.
  Frames(static_cast<int>(DailyEvent::kCheckSeconds * 60) - 4);
  EXPECT_EQ(http().requests(), 1);
  Frames(4);
  EXPECT_EQ(http().requests(), 2);
}

TEST_F(DailyEventTest, FreeCoinsAreMultiplesOfFiveFrom5To20) {
  std::set<int> seen;
  for (uint64_t seed = 0; seed < 40; ++seed) {
    Leave();
    // Seeded before the panel opens, so each round's draw can be repeated from its seed.
    Random::InitState(seed);
    DailyEvent* coins = Open(3, true);
    // Calls the reward step directly, with no server time or video needed to reach it.
    coins->FreeAdsCallBack();
    const int paid = RunPopup();
    EXPECT_EQ(paid % 5, 0) << paid;
    EXPECT_GE(paid, 5);
    EXPECT_LE(paid, 20);
    seen.insert(paid);
  }
  // Four amounts are possible; seeing at least three over 40 seeds rules out a payout stuck on one
  // or two values.
  EXPECT_GE(seen.size(), 3u);
}

}  // namespace
