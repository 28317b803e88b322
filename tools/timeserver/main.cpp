// The game's time server: answers every GET with the server's UTC date and time of day as
// "YYYY-MM-DD/HH:MM:SS" (the date's joined digits grow from day to day, as the daily gift needs).
//
//   quorvex-timeserver [--listen HOST:PORT]      default 127.0.0.1:8642; port 0 picks a free one
//
// Prints "listening on HOST:PORT" once it accepts connections, and runs until SIGINT or SIGTERM.
// One thread; connections are read and answered as poll() says they are ready, and a connection
// that sends no full request within a few seconds is closed. At most kMaxClients are open at once;
// a connection beyond that, or one that finds every descriptor in use, is closed at once.

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

namespace {

constexpr size_t kMaxRequestBytes = 8192;
constexpr auto kIdleLimit = std::chrono::seconds(5);
constexpr size_t kMaxClients = 256;
constexpr auto kAcceptRest = std::chrono::milliseconds(100);

volatile std::sig_atomic_t stopping = 0;

struct Client {
  int fd = -1;
  std::string in;
  std::string out;
  std::chrono::steady_clock::time_point since;
};

std::string Today() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d/%H:%M:%S", &utc);
  return text;
}

std::string Reply(const std::string& request) {
  const bool get = request.rfind("GET ", 0) == 0;
  const std::string body = get ? Today() : "only GET is answered\n";
  const char* status = get ? "200 OK" : "405 Method Not Allowed";
  // The time is no secret: pages of any origin may read it (the browser build's page is served
  // from another port than this).
  return std::string("HTTP/1.1 ") + status + "\r\nContent-Type: text/plain\r\nContent-Length: " +
         std::to_string(body.size()) +
         "\r\nCache-Control: no-store\r\nAccess-Control-Allow-Origin: *\r\nConnection: close\r\n\r\n" + body;
}

bool ParseListen(const std::string& text, sockaddr_in& address) {
  const size_t colon = text.rfind(':');
  if (colon == std::string::npos) return false;
  address = {};
  address.sin_family = AF_INET;
  if (inet_pton(AF_INET, text.substr(0, colon).c_str(), &address.sin_addr) != 1) return false;
  char* end = nullptr;
  const long port = std::strtol(text.c_str() + colon + 1, &end, 10);
  if (*end != '\0' || port < 0 || port > 65535 || colon + 1 == text.size()) return false;
  address.sin_port = htons(static_cast<uint16_t>(port));
  return true;
}

void OnSignal(int) { stopping = 1; }

// A descriptor held in reserve: when accept finds none left (EMFILE), the newest connection would
// stay queued and keep the listening socket readable, and poll would return at once forever.
// Giving the reserve back lets that connection be accepted and closed.
class Reserve {
 public:
  Reserve() { Take(); }
  bool Shed(int server) {
    if (fd_ < 0) return false;
    ::close(fd_);
    const int newest = accept4(server, nullptr, nullptr, SOCK_CLOEXEC);
    if (newest >= 0) ::close(newest);
    Take();
    return newest >= 0;
  }

 private:
  void Take() { fd_ = open("/dev/null", O_RDONLY | O_CLOEXEC); }
  int fd_ = -1;
};

}  // namespace

int main(int argc, char** argv) {
  std::string listen = "127.0.0.1:8642";
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--listen") == 0 && i + 1 < argc) {
      listen = argv[++i];
    } else {
      std::fprintf(stderr, "usage: %s [--listen HOST:PORT]\n", argv[0]);
      return 2;
    }
  }
  sockaddr_in address{};
  if (!ParseListen(listen, address)) {
    std::fprintf(stderr, "timeserver: \"%s\" is not an IPv4 HOST:PORT\n", listen.c_str());
    return 2;
  }
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  std::signal(SIGPIPE, SIG_IGN);

  const int server = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  const int yes = 1;
  setsockopt(server, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  if (server < 0 || bind(server, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(server, 64) != 0) {
    std::fprintf(stderr, "timeserver: cannot listen on %s: %s\n", listen.c_str(), std::strerror(errno));
    return 1;
  }
  socklen_t length = sizeof address;
  getsockname(server, reinterpret_cast<sockaddr*>(&address), &length);
  char host[INET_ADDRSTRLEN];
  inet_ntop(AF_INET, &address.sin_addr, host, sizeof host);
  std::printf("listening on %s:%u\n", host, static_cast<unsigned>(ntohs(address.sin_port)));
  std::fflush(stdout);

  Reserve reserve;
  std::vector<Client> clients;
  // While accept fails for want of memory or descriptors, the listening socket rests a moment.
  std::chrono::steady_clock::time_point acceptAfter;
  while (!stopping) {
    const bool accepting = std::chrono::steady_clock::now() >= acceptAfter;
    std::vector<pollfd> fds{{server, static_cast<short>(accepting ? POLLIN : 0), 0}};
    for (const Client& c : clients) fds.push_back({c.fd, static_cast<short>(c.out.empty() ? POLLIN : POLLOUT), 0});
    if (poll(fds.data(), fds.size(), accepting ? 500 : 100) < 0 && errno != EINTR) break;

    if (fds[0].revents & POLLIN) {
      while (true) {
        const int fd = accept4(server, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
          if (errno == EINTR || errno == ECONNABORTED) continue;
          if ((errno == EMFILE || errno == ENFILE) && reserve.Shed(server)) continue;
          if (errno != EAGAIN && errno != EWOULDBLOCK) acceptAfter = std::chrono::steady_clock::now() + kAcceptRest;
          break;
        }
        if (clients.size() >= kMaxClients) {
          ::close(fd);
          continue;
        }
        clients.push_back({fd, {}, {}, std::chrono::steady_clock::now()});
      }
    }
    const auto now = std::chrono::steady_clock::now();
    for (size_t i = 0; i < clients.size();) {
      Client& c = clients[i];
      const short events = i + 1 < fds.size() && fds[i + 1].fd == c.fd ? fds[i + 1].revents : 0;
      bool close = now - c.since > kIdleLimit || (events & (POLLERR | POLLHUP | POLLNVAL));
      if (!close && (events & POLLIN)) {
        char buffer[2048];
        const ssize_t n = recv(c.fd, buffer, sizeof buffer, 0);
        if (n <= 0) {
          close = n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK);
        } else {
          c.in.append(buffer, static_cast<size_t>(n));
          if (c.in.find("\r\n\r\n") != std::string::npos || c.in.size() > kMaxRequestBytes) c.out = Reply(c.in);
        }
      }
      if (!close && (events & POLLOUT)) {
        const ssize_t n = send(c.fd, c.out.data(), c.out.size(), MSG_NOSIGNAL);
        if (n > 0) c.out.erase(0, static_cast<size_t>(n));
        close = n < 0 ? (errno != EAGAIN && errno != EWOULDBLOCK) : c.out.empty();
      }
      if (close) {
        ::close(c.fd);
        clients.erase(clients.begin() + static_cast<std::ptrdiff_t>(i));
      } else {
        ++i;
      }
    }
  }
  for (const Client& c : clients) ::close(c.fd);
  ::close(server);
  return 0;
}
