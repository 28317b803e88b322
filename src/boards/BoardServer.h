#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "boards/BoardStore.h"
#include "boards/Boards.h"

namespace boards {

// What one address or player may ask, as token buckets (a minute's rate, the burst).
struct Limits {
  double requestsPerMinute = 120, requestBurst = 60;          // each address, every request
  double registrationsPerMinute = 1, registrationBurst = 10;  // each address
  double submissionsPerMinute = 2, submissionBurst = 20;      // each player
  std::int64_t mostQueued = 10000;                            // runs waiting for verification
};

struct ServerSettings {
  std::string host = "127.0.0.1";
  int port = 8650;  // 0: any free port
  std::string assetsDir;
  std::string contentVersion;
  Limits limits;
};

// The boards' HTTP endpoints (docs/boards.md): JSON in and out, every request bounded in size
// before it is read and in rate, every error a status with {"error": message}. Runs that pass
// the checks a request allows are queued in the store; `queued` is told of each.
class BoardServer {
 public:
  // The largest request body: a replay at its largest and the rest of the submission.
  static constexpr std::size_t kMaxSubmission = 2 * 1024 * 1024 + 16 * 1024;
  static constexpr std::size_t kMaxOtherRequest = 4 * 1024;

  BoardServer(BoardStore& store, std::vector<Board> boards, ServerSettings settings, std::function<void()> queued);
  ~BoardServer();
  BoardServer(const BoardServer&) = delete;
  BoardServer& operator=(const BoardServer&) = delete;

  // Binds the address; false with the reason in `error`.
  bool Listen(std::string& error);
  int port() const { return port_; }
  // Answers requests until Stop (from another thread).
  void Serve();
  void Stop();

 private:
  struct Routes;
  std::unique_ptr<Routes> routes_;
  int port_ = 0;
};

}  // namespace boards
