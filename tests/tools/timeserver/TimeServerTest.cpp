#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <vector>

#include "support/TimeServerProcess.h"

namespace {

int Connect(int port) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// What the server sends on `fd` until it closes it, or until `seconds` pass: nullopt then.
std::optional<std::string> ReadUntilClosed(int fd, int seconds) {
  std::string got;
  for (;;) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, seconds * 1000) != 1) return std::nullopt;
    char buffer[512];
    const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
    if (n <= 0) return got;
    got.append(buffer, static_cast<size_t>(n));
  }
}

// A server out of descriptors (or at its cap) closes the newest connection at once rather than
// leaving it queued, which kept the listening socket readable and the server spinning.
TEST(TimeServerTest, AConnectionBeyondWhatTheServerCanHoldIsClosedAtOnceAndItAnswersAgainLater) {
  const struct {
    const char* name;
    rlim_t maxDescriptors;
    int idle;  // connections that never send a request
  } cases[] = {
      {"its descriptors run out", 24, 40},
      {"its cap of 256 connections", 0, 256},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TimeServerProcess server(c.maxDescriptors);
    ASSERT_GT(server.port(), 0);
    std::vector<int> idle;
    for (int i = 0; i < c.idle; ++i) idle.push_back(Connect(server.port()));
    const int newest = Connect(server.port());
    ASSERT_GE(newest, 0);
    EXPECT_EQ(ReadUntilClosed(newest, 3), "") << "closed unanswered";
    close(newest);

    // Once the idle ones are gone (the server sees them go in its next rounds), it answers again.
    for (int fd : idle) close(fd);
    std::optional<std::string> reply;
    for (int attempt = 0; attempt < 60 && (!reply || reply->empty()); ++attempt) {
      if (attempt > 0) usleep(50000);
      const int later = Connect(server.port());
      const std::string get = "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
      send(later, get.data(), get.size(), MSG_NOSIGNAL);
      reply = ReadUntilClosed(later, 3);
      close(later);
    }
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->rfind("HTTP/1.1 200 OK\r\n", 0), 0u) << *reply;
  }
}

}  // namespace
