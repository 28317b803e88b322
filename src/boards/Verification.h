#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "boards/BoardStore.h"
#include "boards/Boards.h"

namespace boards {

// How a replay played in the verifier.
struct Playback {
  enum class Kind {
    Played,   // to its end or its last frame: the figures below hold
    Refused,  // the replay cannot be played (unreadable, no such scene, the game crashed, too slow)
    Failed,   // the verifier could not be run: the run waits for another try
  };
  Kind kind = Kind::Failed;
  std::string why;  // Refused and Failed
  bool ended = false;
  bool won = false;
  int score = 0;
  int coins = 0;
  int wave = 0;
  int frames = 0;
};

// Plays `replay` in a new process of `program` ("program verify"), which shares nothing with the
// server but the replay on its input; one killed after `limit` refuses the run.
Playback PlayInVerifier(const std::string& program, const std::string& replay, std::chrono::seconds limit);

// Why the run did not end as claimed; empty when it did.
std::string Judge(const RunSubmission& run, const Playback& played);

// Threads that take runs from the store's queue, play each in the verifier and accept or refuse it.
// The queue lives in the store, so runs submitted before a kill are verified after the restart.
class VerificationWorkers {
 public:
  struct Settings {
    std::string program;  // the verifier
    int workers = 2;
    std::chrono::seconds limit{120};  // the longest one replay may take to play
  };

  VerificationWorkers(BoardStore& store, std::vector<Board> boards, Settings settings);
  ~VerificationWorkers();
  VerificationWorkers(const VerificationWorkers&) = delete;
  VerificationWorkers& operator=(const VerificationWorkers&) = delete;

  // Puts the runs a stopped server left half-verified back in the queue, then starts the threads.
  void Start();
  // A run was queued.
  void Wake();
  // Lets the runs being played finish, then ends the threads.
  void Stop();

 private:
  void Work();
  // False when the verifier could not be run and the run went back in the queue.
  bool Verify(const Run& run);

  BoardStore& store_;
  const std::vector<Board> boards_;
  const Settings settings_;
  std::vector<std::thread> threads_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stopping_ = false;
};

// One line to the server's log (standard error); callable from any thread.
void ServerLog(const std::string& line);

}  // namespace boards
