#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace boards {

// What a submitted run says it ended with: a level won or lost (or the endless wave reached),
// its score and the coins picked up.
struct Claim {
  bool won = false;
  int score = 0;
  int coins = 0;
  int wave = 0;  // endless runs only
  bool operator==(const Claim&) const = default;
};

// How a board keeps a player's runs: the best value of any run, or the sum of them all.
enum class Keep { Best, Sum };

// queued -> verifying -> accepted | refused; a run refused at once never waits in the queue.
enum class RunState { Queued, Verifying, Accepted, Refused };

struct RunSubmission {
  std::string player;
  std::string board;
  std::string scene;
  Claim claim;
  std::string replay;      // the replay's JSON text
  std::string replayHash;  // SHA-256 of it
};

struct Run {
  std::int64_t id = 0;
  RunSubmission submission;
  RunState state = RunState::Queued;
  std::string reason;  // why it was refused
};

struct Entry {
  std::int64_t rank = 0;  // 1 is the top
  std::string player;
  std::int64_t value = 0;
};

struct Rank {
  std::string board;
  std::int64_t rank = 0;
  std::int64_t value = 0;
};

// Thrown by a store that cannot do what it was asked (the disk, the database file).
class StoreError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Where the server keeps its players, the runs submitted (the verification queue among them) and
// the boards. Every call is one transaction; a store may be called from several threads at once.
// Boards rank by value, higher first; equal values by who reached them first.
class BoardStore {
 public:
  virtual ~BoardStore() = default;

  virtual void AddPlayer(const std::string& player, const std::string& tokenHash) = 0;
  // The hash of the player's token; none for a player never registered.
  virtual std::optional<std::string> TokenHash(const std::string& player) = 0;

  // Keeps a submitted run, queued for verification or (with its reason) refused already, and
  // returns its id. A run to be queued is not kept, and none is returned, when a run of the same
  // replay is queued, being verified or accepted on its board: one run counts once.
  virtual std::optional<std::int64_t> AddRun(const RunSubmission& run, RunState state, const std::string& reason) = 0;
  virtual std::optional<Run> FindRun(std::int64_t id) = 0;
  virtual std::int64_t QueuedRuns() = 0;
  // The oldest queued run, now marked as being verified; none when the queue is empty.
  virtual std::optional<Run> TakeQueued() = 0;
  // Puts back in the queue the runs a stopped server left being verified; how many.
  virtual int Requeue() = 0;
  // Puts a run being verified back in the queue, for another try.
  virtual void PutBack(const Run& run) = 0;
  // Ends a run's verification: accepted with the value it puts on its board, kept as `keep` says.
  virtual void Accept(const Run& run, std::int64_t value, Keep keep) = 0;
  virtual void Refuse(const Run& run, const std::string& reason) = 0;

  virtual std::vector<Entry> Top(const std::string& board, int count) = 0;
  // The player's entry with up to `span` entries above and below it; empty when it has none.
  virtual std::vector<Entry> Around(const std::string& board, const std::string& player, int span) = 0;
  // The player's rank on every board it has an entry on.
  virtual std::vector<Rank> RanksOf(const std::string& player) = 0;
};

const char* StateName(RunState state);

}  // namespace boards
