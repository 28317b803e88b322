#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/services/http/HttpClient.h"
#include "support/EngineTest.h"
#include "support/LoopbackServer.h"

// The client against servers that misbehave in the ways the loopback tests of the client do not
// cover: replies that trickle in, stop half-way or go on for megabytes. Each request must end with
// one log line within the time-out, and no frame may wait for the network.
using namespace qv;

namespace {

// Answers with a valid time reply one byte at a time, `gap` apart, from a thread of its own.
class DrippingServer {
 public:
  explicit DrippingServer(std::chrono::milliseconds gap) : gap_(gap) { thread_ = std::thread([this] { Serve(); }); }
  ~DrippingServer() {
    stop_ = true;
    thread_.join();
    close(listener_);
  }
  DrippingServer(const DrippingServer&) = delete;
  DrippingServer& operator=(const DrippingServer&) = delete;

  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/time"; }

 private:
  int Listen() {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    listen(fd, 4);
    socklen_t length = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    return fd;
  }
  void Serve() {
    const std::string reply = LoopbackServer::Http(200, "2024-05-01/10:00:00");
    while (!stop_) {
      pollfd p{listener_, POLLIN, 0};
      if (poll(&p, 1, 20) <= 0) continue;
      const int fd = accept(listener_, nullptr, nullptr);
      if (fd < 0) continue;
      for (size_t i = 0; i < reply.size() && !stop_; ++i) {
        if (send(fd, &reply[i], 1, MSG_NOSIGNAL) != 1) break;
        std::this_thread::sleep_for(gap_);
      }
      close(fd);
    }
  }

  std::chrono::milliseconds gap_;
  int port_ = 0;
  int listener_ = Listen();  // sets port_, so it comes after it
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

class HttpFaultTest : public EngineTest {
 protected:
  static constexpr std::chrono::milliseconds kTimeout{400};

  void SetUp() override {
    EngineTest::SetUp();
    client_.SetTimeout(kTimeout);
  }

  // Steps frames until the request ends; the slowest frame's wall time comes back in `slowest`.
  std::shared_ptr<HttpRequest> FetchAndWait(const std::string& url, std::chrono::duration<double>& slowest,
                                            std::chrono::duration<double>& total) {
    const auto start = std::chrono::steady_clock::now();
    auto request = client_.Fetch(url);
    slowest = {};
    while (!request->done() && std::chrono::steady_clock::now() - start < std::chrono::seconds(10)) {
      const auto before = std::chrono::steady_clock::now();
      Engine::Step(1.0f / 60);
      slowest = std::max<std::chrono::duration<double>>(slowest, std::chrono::steady_clock::now() - before);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    total = std::chrono::steady_clock::now() - start;
    return request;
  }

  HttpClient client_;
};

TEST_F(HttpFaultTest, EachMisbehavingServerEndsTheRequestWithinTheTimeOutWithOneLine) {
  struct Case {
    const char* name;
    std::string reply;  // "drip": one byte every 50 ms, far slower than the time-out allows
    const char* why;
  };
  const Case cases[] = {
      {"dripping one byte at a time", "drip", "Timeout"},
      {"closing mid-reply",
       "HTTP/1.1 200 OK\r\nContent-Length: 100\r\nConnection: close\r\n\r\n2024-05-01/10:", "Transferred a partial"},
      {"closing mid-headers", "HTTP/1.1 200 OK\r\nContent-Len", "ended inside its headers"},
      {"ten megabytes announced",
       "HTTP/1.1 200 OK\r\nContent-Length: 10485760\r\nConnection: close\r\n\r\n" + std::string(10 << 20, 'z'),
       "larger than"},
      {"ten megabytes unannounced", "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + std::string(10 << 20, 'z'),
       "larger than"},
      {"chunked without end",
       "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\nffffffff\r\nabc", ""},
      {"not HTTP at all", std::string("\x16\x03\x01\x00\xff\0\0garbage", 14), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<LoopbackServer> server;
    std::unique_ptr<DrippingServer> dripping;
    std::string url;
    if (c.reply == "drip") {
      dripping = std::make_unique<DrippingServer>(std::chrono::milliseconds(50));
      url = dripping->url();
    } else {
      server = std::make_unique<LoopbackServer>(c.reply);
      url = server->url();
    }
    LogCapture log;
    std::chrono::duration<double> slowest{}, total{};
    auto request = FetchAndWait(url, slowest, total);
    ASSERT_TRUE(request->done());
    EXPECT_FALSE(request->ok());
    EXPECT_NE(request->error().find(c.why), std::string::npos) << request->error();
    EXPECT_EQ(log.Count("HTTP GET " + url + " failed: "), 1);
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_LT(total, kTimeout + std::chrono::seconds(2)) << "the time-out bounds every request";
    // A frame that waited on the socket would take as long as the server stalls.
    EXPECT_LT(slowest, kTimeout / 2) << "a frame waited for the network";
    EXPECT_EQ(client_.inFlight(), 0u);
  }
}

// Replies whose bytes are not text reach the caller unchanged: judging them is the caller's part.
TEST_F(HttpFaultTest, BinaryBodiesArriveWhole) {
  const std::string binary("\0\xff\xfe\x01\r\n\x80", 7);
  LoopbackServer server(LoopbackServer::Http(200, binary));
  std::chrono::duration<double> slowest{}, total{};
  auto request = FetchAndWait(server.url(), slowest, total);
  ASSERT_TRUE(request->ok()) << request->error();
  EXPECT_EQ(request->body(), binary);
}

}  // namespace
