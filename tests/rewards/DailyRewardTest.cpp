/*
 * Plays the daily gift button through its claim cycle and checks its label, animator flags,
 * progress bar and the stored _timer and _date. Each test places a gift, runs a frame so that it
 * starts up, and then acts as the time server by answering the waiting requests through
 * ServerSays. What a gift shows depends on the stored claim, so a test that needs one stores it
 * before the gift's first frame. Leave drops the scene but keeps the settings, which is how a
 * later visit to the menu is played.
 */
#include "rewards/DailyReward.h"

#include <gtest/gtest.h>

#include <ctime>
#include <set>
#include <string>

#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/prefs/Prefs.h"
#include "platform/services/notification/NotificationService.h"
#include "platform/services/notification/NotificationToasts.h"
#include "rewards/GiftScene.h"

using namespace qv;

namespace {

class DailyRewardTest : public GiftScene {
 protected:
  // A claim already confirmed by the server: its time of day and date.
  static void Claimed(const std::string& time, int date) {
    Prefs::SetString("_timer", time);
    // The date is one whole number, year, month and day in that order: 1 May 2024 is 20240501, so
    // a later day is a larger number.
    Prefs::SetInt("_date", date);
  }
  // Sets the period before any frame has run; the caller runs the first one itself.
  DailyReward* Gift(int hours, int minutes = 0, int seconds = 0) {
    DailyReward* gift = AddGift();
    gift->hours = hours;
    gift->minutes = minutes;
    gift->seconds = seconds;
    return gift;
  }
  static const std::string& Label(DailyReward* gift) { return gift->timeLabel->text(); }
  static bool Live(DailyReward* gift) { return gift->timerButton->interactable; }
  // The cast is unchecked, so it holds only while the installed notification service is a
  // NotificationToasts.
  static NotificationToasts& toasts() { return static_cast<NotificationToasts&>(NotificationService::Get()); }
};

TEST_F(DailyRewardTest, FirstRunIsReadyAtOnceWithoutWaitingForTheServer) {
  DailyReward* gift = Gift(2);
  Frames(1);
  EXPECT_EQ(Label(gift), "CLAIM");
  EXPECT_TRUE(Live(gift));
  EXPECT_TRUE(gift->dailyRewardAnimator->GetBool("activate"));
  EXPECT_FALSE(gift->dailyRewardAnimator->GetBool("deactivate"));
  EXPECT_EQ(http().waiting(), 1u) << "only the time manager's own start-up request, not answered";

  // The reminder: ten minutes later, shown as a toast while the game runs.
  ASSERT_EQ(toasts().pending().size(), 1u);
  const LocalNotification& reminder = toasts().pending()[0].notification;
  EXPECT_EQ(reminder.id, 1);
  EXPECT_EQ(reminder.delayMs, 600000);
  EXPECT_EQ(reminder.title, "Your gift is ready to be opened");
  EXPECT_EQ(reminder.message, "Tap to claim awesome gift");
  EXPECT_FLOAT_EQ(reminder.accent.g, 68 / 255.0f);
  EXPECT_EQ(reminder.largeIcon, "app_icon");
  EXPECT_EQ(reminder.channel, "default");
  // At 60 frames a second this is 599 s, one second short of the 600000 ms delay; the 61 frames
  // after it carry the clock just past the delay.
  Frames(599 * 60);
  EXPECT_EQ(toasts().toast(), nullptr);
  Frames(61);
  ASSERT_NE(toasts().toast(), nullptr);
  EXPECT_EQ(toasts().toast()->transform()->Find("Panel/Title")->gameObject()->GetComponent<qv::Label>()->text(),
            "Your gift is ready to be opened");
}

TEST_F(DailyRewardTest, AClaimAt2350WithATwoHourPeriodUnlocksOnTheNextServerDay) {
  DailyReward* gift = Gift(2);
  Frames(1);
  // Answers go to the oldest request, so this one must be out of the way before an answer can
  // reach the claim's own request.
  ServerSays("2024-05-01/23:49:00");  // the time manager's start-up request
  ASSERT_TRUE(gift->timerButton->Press());
  // "Standby" marks a claim that is made but not yet timed: the popup opens at once, while the
  // claim's time waits for the server.
  EXPECT_EQ(Prefs::GetString("_timer"), "Standby");
  EXPECT_EQ(Label(gift), "---");
  EXPECT_FALSE(Live(gift));
  EXPECT_TRUE(PopupObject()->activeSelf());
  EXPECT_TRUE(Backdrop()->activeSelf());

  ServerSays("2024-05-01/23:50:00");
  EXPECT_EQ(Prefs::GetString("_timer"), "23:50:00");
  EXPECT_EQ(Prefs::GetInt("_date"), 20240501);
  EXPECT_EQ(Label(gift), "WAIT");
  // None of the two hours has run yet, so the bar starts full.
  EXPECT_FLOAT_EQ(gift->_progress->fillAmount(), 1.0f);
  const int paid = RunPopup();
  EXPECT_GE(paid, 20);

  Leave();
  // The new gift knows the claim only from the settings and stays locked until the server gives
  // the date.
  gift = Gift(2);
  Frames(1);
  EXPECT_EQ(Label(gift), "---");
  ServerSays("2024-05-02/00:05:00");
  EXPECT_EQ(Label(gift), "CLAIM") << "a new server day, 15 minutes after the claim";
  EXPECT_TRUE(Live(gift));
  EXPECT_EQ(Prefs::GetString("_timer"), "23:50:00") << "nothing stored until the next claim";
}

// The server's moment `seconds` from the device's clock, as the time server writes it.
std::string ServerMomentFromNow(std::time_t seconds) {
  const std::time_t at = std::time(nullptr) + seconds;
  std::tm utc{};
  gmtime_r(&at, &utc);
  char text[32];
  // Gives text such as 2024-05-01/23:49:00, 19 characters and the terminator, which fits the 32
  // bytes.
  std::strftime(text, sizeof text, "%Y-%m-%d/%H:%M:%S", &utc);
  return text;
}

// A stored "Standby" makes the next answer the one that times the claim, so each row asks whether
// that answer is accepted. Half an hour ahead is stored and two hours ahead is not, so the limit
// lies between them; a server behind the device passes even by a day. A refused answer leaves
// "Standby" in place, writes no date and logs once.
TEST_F(DailyRewardTest, AClaimIsNeverTimedByAServerClockFarAheadOfTheDevice) {
  const struct {
    const char* name;
    std::string reply;
    bool stored;
  } cases[] = {
      {"the last day there is", "9999-12-31/23:59:59", false},
      {"two hours ahead", ServerMomentFromNow(2 * 3600), false},
      {"half an hour ahead", ServerMomentFromNow(1800), true},
      {"with the device", ServerMomentFromNow(0), true},
      {"a day behind", ServerMomentFromNow(-24 * 3600), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Leave();
    // Settings outlive Leave, so without this the _date of an earlier row would still be there and
    // HasKey would prove nothing.
    Prefs::DeleteAll();
    Prefs::SetString("_timer", "Standby");
    DailyReward* gift = Gift(6);
    Frames(1);
    LogCapture log;
    ServerSays(c.reply);
    EXPECT_EQ(Prefs::GetString("_timer") != "Standby", c.stored);
    EXPECT_EQ(Prefs::HasKey("_date"), c.stored);
    EXPECT_EQ(Label(gift), c.stored ? "WAIT" : "---");
    EXPECT_EQ(log.Count("ahead of this device's clock"), c.stored ? 0 : 1);
  }
}

TEST_F(DailyRewardTest, ACheckOnTheClaimDayStartsTheBarAtTheRemainingShare) {
  Claimed("10:00:00", 20240501);
  DailyReward* gift = Gift(2);
  Frames(1);
  ServerSays("2024-05-01/11:00:00");
  EXPECT_EQ(Label(gift), "WAIT");
  EXPECT_FALSE(Live(gift));
  EXPECT_TRUE(gift->dailyRewardAnimator->GetBool("deactivate"));
  // The period runs from 10:00 to 12:00; at 11:00 one of its two hours remains, a share of 0.5.
  EXPECT_FLOAT_EQ(gift->_progress->fillAmount(), 0.5f);
  EXPECT_EQ(gift->_remainingTime, TimeSpan::FromHMS(1, 0, 0));
  // Sixty frames are one second, 1/7200 of the two hours.
  Frames(60);
  EXPECT_NEAR(gift->_progress->fillAmount(), 0.5f - 1.0f / 7200, 1e-5) << "drains by the frame time";

  // A later server date on the claim's own clock, and a stored date ahead of the server's.
  Leave();
  gift = Gift(2);
  Frames(1);
  ServerSays("2024-05-01/12:00:01");
  EXPECT_EQ(Label(gift), "CLAIM") << "the period has passed on the claim day";
  EXPECT_FLOAT_EQ(gift->_progress->fillAmount(), 0.0f) << "nothing remains: share 0";
  Leave();
  gift = Gift(2);
  Frames(1);
  ServerSays("2024-04-30/12:00:00");
  EXPECT_EQ(Label(gift), "---") << "stored date later than the server's: locked";
}

TEST_F(DailyRewardTest, TapsWhileWaitingOrCheckingDoNothing) {
  Claimed("10:00:00", 20240501);
  DailyReward* gift = Gift(2);
  Frames(1);
  for (const char* state : {"---", "WAIT"}) {
    SCOPED_TRACE(state);
    // The first pass needs the request still unanswered, so the order of the two states matters.
    if (std::string(state) == "WAIT") ServerSays("2024-05-01/11:00:00");
    ASSERT_EQ(Label(gift), state);
    const size_t waiting = http().waiting();
    EXPECT_FALSE(gift->timerButton->Press());
    gift->rewardClicked();  // even when called straight
    Frames(1);
    EXPECT_EQ(Prefs::GetString("_timer"), "10:00:00");
    EXPECT_FALSE(PopupObject()->activeSelf());
    EXPECT_EQ(http().waiting(), waiting);
  }
}

TEST_F(DailyRewardTest, ALocalClockRunningFastRechecksAndRestartsFromTheServersRemainingTime) {
  Claimed("10:00:00", 20240501);
  DailyReward* gift = Gift(0, 1);  // a one-minute period
  Frames(1);
  ServerSays("2024-05-01/10:00:50");
  // The period ends at 10:01:00, so 10 of its 60 seconds remain.
  EXPECT_NEAR(gift->_progress->fillAmount(), 10.0f / 60, 1e-5);
  LogCapture log;
  Time::SetTimeScale(4);  // the bar drains four times as fast as the server's clock runs
  // 200 frames are 3.3 s, or 13.3 s at four times the speed, enough to empty the 10 s bar. The
  // gift then locks and asks the server instead of unlocking on its own count.
  Frames(200);
  EXPECT_EQ(log.Count("==> Validating time to make sure no speed hack!"), 1);
  EXPECT_EQ(Label(gift), "---");
  ASSERT_EQ(http().waiting(), 1u);
  ServerSays("2024-05-01/10:00:53");
  EXPECT_EQ(Label(gift), "WAIT") << "the server says the period is not over";
  // Seven seconds remain; the tolerance is one frame's drain at this speed, 4/60 s out of 60 s.
  EXPECT_NEAR(gift->_progress->fillAmount(), 7.0f / 60, 4.0f / 60 / 60);
  EXPECT_FALSE(gift->_timerComplete);
  Frames(200);
  ServerSays("2024-05-01/10:01:00");
  EXPECT_EQ(Label(gift), "CLAIM");
  Time::SetTimeScale(1);
}

TEST_F(DailyRewardTest, AStoredClaimTimeThatIsNoTimeEndsTheCheck) {
  Claimed("half past ten", 20240501);
  DailyReward* gift = Gift(2);
  Frames(1);
  LogCapture log;
  ServerSays("2024-05-01/11:00:00");
  EXPECT_EQ(Label(gift), "---");
  EXPECT_EQ(log.Count("is not a time of day"), 1);
  EXPECT_EQ(Prefs::GetString("_timer"), "half past ten");
}

TEST_F(DailyRewardTest, GiftsAreMultiplesOfFiveFrom20To50) {
  std::set<int> seen;
  for (uint64_t seed = 0; seed < 60; ++seed) {
    Leave();
    // Without a stored claim the gift is ready on its first frame, so each seed can claim without
    // a server answer.
    Prefs::DeleteAll();
    Random::InitState(seed);
    DailyReward* gift = Gift(2);
    Frames(1);
    gift->rewardClicked();
    const int paid = RunPopup();
    EXPECT_EQ(paid % 5, 0) << paid;
    EXPECT_GE(paid, 20);
    EXPECT_LE(paid, 50);
    seen.insert(paid);
  }
  // Steps of five from 20 to 50 allow seven amounts; 60 seeds must show at least five.
  EXPECT_GE(seen.size(), 5u) << "the draw spreads over the range";
}

}  // namespace
