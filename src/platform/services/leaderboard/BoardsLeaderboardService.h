#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/services/leaderboard/LocalLeaderboardService.h"

namespace qv {

class HttpRequest;

// The global boards of a board server (docs/boards.md) beside the local ones. The scores the game
// posts stay on this machine's boards, as they do without a server; what reaches the global boards
// is each finished run with its replay, which the server plays again before it counts.
//
// The first time it is needed the service registers a player and keeps the id and secret token in
// the data folder. Runs wait in a queue file of the data folder until the server has taken them,
// so runs played offline are sent when the server answers again (on the next run, sign-in or
// leaderboard screen). The queue is bounded; a run that does not fit is left off the global boards
// with a log line, and nothing queued is ever dropped to make room.
class BoardsLeaderboardService final : public LeaderboardService {
 public:
  static constexpr const char* kPlayerFile = "boards-player.json";
  static constexpr const char* kQueueFile = "boards-queue.json";
  static constexpr std::size_t kMaxQueuedRuns = 32;
  static constexpr std::size_t kMaxQueuedBytes = 8 * 1024 * 1024;

  // `server` as "http://host:port"; the files are in `folder` (the data folder when empty).
  explicit BoardsLeaderboardService(std::string server, std::string folder = "");
  ~BoardsLeaderboardService() override;

  void Activate() override;
  void SignIn(std::function<void(bool success)> onResult) override;
  bool IsSignedIn() const override { return local_.IsSignedIn(); }
  void ReportScore(std::int64_t score, std::string_view board, std::function<void(bool success)> onDone) override;
  void ShowLeaderboards() override;
  void SignOut() override { local_.SignOut(); }
  void SubmitRun(const FinishedRun& run) override;

  // Empty until the server has registered this player.
  const std::string& player() const { return player_; }
  std::size_t queued() const { return queue_.size(); }
  // No request for the queue is in flight: it is empty, or the server was away when last asked.
  bool idle() const { return !inFlight_; }

 private:
  void Load();
  void LoadPlayer();
  void LoadQueue();
  bool SaveQueue();
  // The next step towards an empty queue: the content version, a player, then the oldest run.
  void Pump();
  void Send(std::shared_ptr<HttpRequest> request, void (BoardsLeaderboardService::*onDone)(const HttpRequest&));
  void Registered(const HttpRequest& request);
  void GotContent(const HttpRequest& request);
  void Submitted(const HttpRequest& request);
  void ShowRanks(const HttpRequest& request);
  std::string Path(const char* file) const;

  std::string server_;
  std::string folder_;
  LocalLeaderboardService local_;
  bool loaded_ = false;
  std::string player_;
  std::string token_;
  std::string content_;
  std::vector<nlohmann::json> queue_;  // each {"board", "claim", "replay"}, the oldest first
  std::size_t queueBytes_ = 0;
  bool inFlight_ = false;
  // Outlives the service's replies: a reply arriving after the service is gone does nothing.
  std::shared_ptr<BoardsLeaderboardService*> self_;
};

}  // namespace qv
