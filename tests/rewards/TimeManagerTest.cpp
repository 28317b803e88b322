/*
 * Checks how the time manager fetches a "date/time" reply over HTTP and what the waiting gift
 * makes of it. Some tests run the real client against a server on loopback in real time; others
 * install a scripted service and hand out replies themselves. A good reply ends up in the
 * manager's getters, and in the gift's claim as "_timer" and "_date". A bad one must end the
 * check, leave the claim on "Standby" and log one line.
 */
#include "rewards/TimeManager.h"

#include <gtest/gtest.h>

#include <ctime>

#include "platform/core/Log.h"
#include "platform/prefs/Prefs.h"
#include "platform/services/http/HttpClient.h"
#include "rewards/GiftScene.h"
#include "support/LoopbackServer.h"
#include "support/RealTimeSteps.h"
#include "support/TextShape.h"
#include "support/TimeServerProcess.h"

using namespace qv;

namespace {

// Has no behaviour of its own: it only gives the coroutines an owner other than the manager.
struct Waiter : qv::Component {};

// The gift's check against real servers on loopback, through the libcurl client.
class TimeManagerTest : public GiftScene {
 protected:
  void SetUp() override {
    GiftScene::SetUp();
    // Installed after the base SetUp so that this client is the one in use. The short time-out
    // keeps the case of a slow server from holding up the run.
    auto client = std::make_unique<HttpClient>();
    client->SetTimeout(std::chrono::milliseconds(300));
    HttpService::Install(std::move(client));
  }
  // A claim waiting for its time, checked against `url`; returns once the check has ended.
  DailyReward* CheckClaimAgainst(const std::string& url) {
    // The address and the "Standby" mark must be in place before the gift is added, because the
    // gift's check reads them once frames run.
    Config::Override("time.url", url);
    Prefs::SetString("_timer", "Standby");
    DailyReward* gift = AddGift();
    Frames(1);
    // Real sockets need real time, so this waits for the request to end instead of counting
    // frames. The null check covers the time before the manager exists, and the frame afterwards
    // lets the gift act on the result.
    EXPECT_TRUE(StepUntil([&] { return TimeManager::sharedInstance && !TimeManager::sharedInstance->inFlight(); }));
    Frames(1);
    return gift;
  }
};

TEST_F(TimeManagerTest, TheTimeServerFixesTheClaimTime) {
  TimeServerProcess server;
  ASSERT_FALSE(server.url().empty());
  DailyReward* gift = CheckClaimAgainst(server.url());
  EXPECT_TRUE(Shaped(Prefs::GetString("_timer"), "99:99:99")) << Prefs::GetString("_timer");
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  // tm_year counts from 1900 and tm_mon from 0. The digits read as year, month, day: 1 May 2024
  // becomes 20240000 + 500 + 1 = 20240501.
  const int today = (utc.tm_year + 1900) * 10000 + (utc.tm_mon + 1) * 100 + utc.tm_mday;
  EXPECT_NEAR(Prefs::GetInt("_date"), today, 1) << "year, two-digit month, two-digit day";
  EXPECT_EQ(gift->timeLabel->text(), "WAIT");
}

TEST_F(TimeManagerTest, BadAnswersEndTheCheckWithNothingStored) {
  struct Bad {
    const char* name;
    std::string reply;  // "refuse": nothing listens
  };
  // Some replies look right and fail only by the calendar or by size. 2100 divides by 100 but not
  // by 400, so it has no 29 February; 999999-12-31 would become 9999991231, more than an int can
  // hold.
  const Bad cases[] = {
      {"unreachable", "refuse"},
      {"slow past the time-out", ""},
      {"500", LoopbackServer::Http(500, "2024-05-01/10:00:00")},
      {"no slash", LoopbackServer::Http(200, "2024-05-01 10:00:00")},
      {"date not numbers", LoopbackServer::Http(200, "2024-O5-01/10:00:00")},
      {"date of two fields", LoopbackServer::Http(200, "2024-0501/10:00:00")},
      {"date too large to store", LoopbackServer::Http(200, "999999-12-31/10:00:00")},
      {"time of day unreadable", LoopbackServer::Http(200, "2024-05-01/25:00:00")},
      {"a thirteenth month", LoopbackServer::Http(200, "2026-13-45/10:00:00")},
      {"month 0", LoopbackServer::Http(200, "2026-00-10/10:00:00")},
      {"day 0", LoopbackServer::Http(200, "2026-05-00/10:00:00")},
      {"31 April", LoopbackServer::Http(200, "2026-04-31/10:00:00")},
      {"29 February of a common year", LoopbackServer::Http(200, "2100-02-29/10:00:00")},
      {"year 0", LoopbackServer::Http(200, "0000-05-01/10:00:00")},
      {"a negative time of day", LoopbackServer::Http(200, "2024-05-01/-23:00:00")},
      {"a negative minute", LoopbackServer::Http(200, "2024-05-01/10:-3:00")},
      {"huge body", LoopbackServer::Http(200, "2024-05-01/10:00:00" + std::string(10000, ' '))},
      {"bytes that are not text", LoopbackServer::Http(200, std::string("2024-05-01/10:00:00\0\xff\xfe", 22))},
  };
  for (const Bad& c : cases) {
    SCOPED_TRACE(c.name);
    Leave();
    auto client = std::make_unique<HttpClient>();
    client->SetTimeout(std::chrono::milliseconds(300));
    HttpService::Install(std::move(client));
    // Clears what an earlier case stored, so a "_date" found below could only come from this one.
    Prefs::DeleteAll();
    // Declared outside the if so that the server stays alive until the check has ended.
    std::unique_ptr<LoopbackServer> server;
    std::string url = LoopbackServer::RefusingUrl();
    if (c.reply != "refuse") {
      server = std::make_unique<LoopbackServer>(c.reply);
      url = server->url();
    }
    LogCapture log;
    DailyReward* gift = CheckClaimAgainst(url);
    EXPECT_EQ(Prefs::GetString("_timer"), "Standby") << "taken at the next good check";
    EXPECT_FALSE(Prefs::HasKey("_date"));
    EXPECT_EQ(gift->timeLabel->text(), "---");
    EXPECT_FALSE(gift->timerButton->interactable);
    EXPECT_FALSE(TimeManager::sharedInstance->timeIsValid());
    EXPECT_EQ(log.Lines().size(), 1u) << "one line says why";
  }
}

TEST_F(TimeManagerTest, EveryRealDayAndTimeOfDayIsTaken) {
  HttpService::Install(std::make_unique<HttpScript>());
  auto* manager = GameObject::Create("TimeManager")->AddComponent<TimeManager>();
  Frames(1);
  // The edges of the valid range: the first row gives 0 seconds, so zero must not be taken for "no
  // time". 2000 divides by 400 and does have a 29 February, and the last row needs more than 32
  // bits.
  const struct {
    const char* reply;
    int date;
    std::int64_t utcSeconds;
  } cases[] = {
      {"1970-01-01/00:00:00", 19700101, 0},
      {"2024-02-29/23:59:59", 20240229, 1709251199},
      {"2000-02-29/12:00:00", 20000229, 951825600},
      {"2026-12-31/00:00:01", 20261231, 1798675201},
      {"9999-12-31/23:59:59", 99991231, 253402300799},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reply);
    // The first row answers the request the manager sent at start-up; later rows find none waiting
    // and must start one.
    if (http().waiting() == 0) manager->StartCoroutine(manager->getTime());
    ServerSays(c.reply);
    EXPECT_TRUE(manager->timeIsValid());
    EXPECT_EQ(manager->getCurrentDateNow(), c.date);
    EXPECT_EQ(manager->serverTimeUtc(), c.utcSeconds);
  }
}

TEST_F(TimeManagerTest, OneRequestServesEveryoneWaiting) {
  HttpService::Install(std::make_unique<HttpScript>());
  auto* manager = GameObject::Create("TimeManager")->AddComponent<TimeManager>();
  Frames(1);  // its own start-up request
  auto* waiter = GameObject::Create("Waiter")->AddComponent<Waiter>();
  int ended = 0;
  // The lambda stays in a named variable because its coroutines reach the captures through it
  // after they suspend.
  auto wait = [&]() -> Routine {
    co_await manager->getTime();
    ++ended;
  };
  waiter->StartCoroutine(wait());
  waiter->StartCoroutine(wait());
  // The manager's own request is still waiting, and both waiters join it instead of sending more.
  EXPECT_EQ(http().requests(), 1);
  ServerSays("2024-05-01/10:00:00");
  EXPECT_EQ(ended, 2);
  EXPECT_EQ(manager->getCurrentTimeNow(), "10:00:00");
  EXPECT_EQ(manager->getCurrentDateNow(), 20240501);
  EXPECT_EQ(manager->_timeData, "2024-05-01/10:00:00");
}

}  // namespace
