#include "platform/services/http/HttpClient.h"

#include <gtest/gtest.h>

#include <ctime>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "support/EngineTest.h"
#include "support/LoopbackServer.h"
#include "support/RealTimeSteps.h"
#include "support/TextShape.h"
#include "support/TimeServerProcess.h"

using namespace qv;

namespace {

std::string UtcDate() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char text[16];
  std::strftime(text, sizeof text, "%Y-%m-%d", &utc);
  return text;
}

class HttpClientTest : public EngineTest {
 protected:
  std::shared_ptr<HttpRequest> FetchAndWait(const std::string& url) {
    auto request = client_.Fetch(url);
    EXPECT_TRUE(StepUntil([&] { return request->done(); })) << url;
    return request;
  }

  HttpClient client_;
};

TEST_F(HttpClientTest, TheTimeServerAnswersGetWithTheUtcDateAndTimeOfDay) {
  TimeServerProcess server;
  ASSERT_FALSE(server.url().empty()) << "the time server did not start";
  const std::string before = UtcDate();
  auto request = FetchAndWait(server.url());
  const std::string after = UtcDate();
  ASSERT_TRUE(request->ok()) << request->error();
  EXPECT_EQ(request->status(), 200);
  EXPECT_TRUE(Shaped(request->body(), "9999-99-99/99:99:99")) << request->body();
  const std::string date = request->body().substr(0, 10);
  EXPECT_TRUE(date == before || date == after) << date;
  EXPECT_EQ(client_.inFlight(), 0u);
}

TEST_F(HttpClientTest, ABodyOfExactlyTheLimitIsTaken) {
  LoopbackServer server(LoopbackServer::Http(200, std::string(HttpService::kMaxBodyBytes, 'x')));
  auto request = FetchAndWait(server.url());
  EXPECT_TRUE(request->ok()) << request->error();
  EXPECT_EQ(request->body().size(), HttpService::kMaxBodyBytes);
}

struct Failure {
  const char* name;
  std::string reply;  // "" holds the connection without a word; "refuse" listens nowhere
  const char* why;
};

TEST_F(HttpClientTest, EachFailureEndsTheRequestWithOneLogLine) {
  client_.SetTimeout(std::chrono::milliseconds(300));
  const std::string huge(HttpService::kMaxBodyBytes + 1, 'x');
  const Failure failures[] = {
      {"refused", "refuse", "Couldn't connect"},
      {"silent past the time-out", "", "Timeout"},
      {"500", LoopbackServer::Http(500, "2024-05-01/10:00:00"), "HTTP status 500"},
      {"announced huge body", LoopbackServer::Http(200, huge), "larger than 4096 bytes"},
      // No length given: the reply is cut off once it grows past the limit.
      {"unannounced huge body", "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + std::string(200000, 'y'),
       "larger than 4096 bytes"},
  };
  for (const Failure& f : failures) {
    SCOPED_TRACE(f.name);
    std::unique_ptr<LoopbackServer> server;
    std::string url = LoopbackServer::RefusingUrl();
    if (f.reply != "refuse") {
      server = std::make_unique<LoopbackServer>(f.reply);
      url = server->url();
    }
    LogCapture log;
    auto request = FetchAndWait(url);
    EXPECT_FALSE(request->ok());
    EXPECT_TRUE(request->body().empty());
    EXPECT_NE(request->error().find(f.why), std::string::npos) << request->error();
    EXPECT_EQ(log.Count("HTTP GET " + url + " failed: "), 1);
    EXPECT_EQ(log.Lines().size(), 1u);
  }
}

TEST_F(HttpClientTest, ALogLineNeverShowsTheCredentialsOfAnAddress) {
  const std::string refusing = LoopbackServer::RefusingUrl();  // http://127.0.0.1:PORT/
  const std::string withPassword = "http://player:s3cret@" + refusing.substr(7);
  LogCapture log;
  FetchAndWait(withPassword);
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_EQ(log.Lines()[0].find("s3cret"), std::string::npos) << log.Lines()[0];
  EXPECT_TRUE(log.Contains("HTTP GET http://***@" + refusing.substr(7) + " failed: ")) << log.Lines()[0];

  const struct {
    const char* url;
    const char* shown;
  } cases[] = {
      {"https://user:pass@time.example/now", "https://***@time.example/now"},
      {"http://token@time.example:8642/", "http://***@time.example:8642/"},
      {"http://a:b@c@time.example/", "http://***@time.example/"},
      {"http://time.example/mail@home?to=x@y", "http://time.example/mail@home?to=x@y"},
      {"http://127.0.0.1:8642/", "http://127.0.0.1:8642/"},
      {"user:pass@time.example/", "***@time.example/"},
  };
  for (const auto& c : cases) EXPECT_EQ(UrlForLog(c.url), c.shown) << c.url;
}

TEST_F(HttpClientTest, ResetDropsTheTransfersInFlightWithoutFinishingThem) {
  LoopbackServer server("");
  LogCapture log;
  bool finished = false;
  auto request = client_.Fetch(server.url());
  request->OnDone([&](const HttpRequest&) { finished = true; });
  Engine::Step(1.0f / 60);
  Engine::Reset();
  EXPECT_EQ(client_.inFlight(), 0u);
  EXPECT_FALSE(request->done());
  EXPECT_FALSE(finished);
  EXPECT_TRUE(log.Lines().empty());
}

}  // namespace
