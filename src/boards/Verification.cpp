/*
 * Checks submitted runs by playing their replays again in a separate process. Worker threads take
 * runs from the store's queue, send each replay down a pipe to a newly started verifier and turn
 * its exit status and JSON reply into a Playback. A played result is compared with the player's
 * claim, and the store records the run as accepted or refused; when the verifier itself fails, the
 * run goes back to the queue instead. The workers share the store and a stop flag guarded by the
 * mutex, which is not held while a replay plays.
 */
#include "boards/Verification.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <nlohmann/json.hpp>

extern char** environ;

using json = nlohmann::json;

namespace boards {

namespace {

// The verifier's reply is one short line; anything longer is not a reply.
constexpr std::size_t kMaxReply = 64 * 1024;

Playback Refused(std::string why) {
  Playback p;
  p.kind = Playback::Kind::Refused;
  p.why = std::move(why);
  return p;
}

// The kind stays at its default, Failed, which makes Verify put the run back rather than refuse
// it.
Playback Failed(std::string why) {
  Playback p;
  p.why = std::move(why);
  return p;
}

// Feeds `input` to the child's standard input and collects its output until it closes it or the
// deadline passes; false on the deadline.
bool Exchange(int toChild, int fromChild, const std::string& input, std::string& output,
              std::chrono::steady_clock::time_point deadline) {
  // Writing and reading share one loop: sending the whole replay first could leave both processes
  // stuck, each waiting for the other to empty a full pipe.
  std::size_t written = 0;
  bool open = true;
  while (open) {
    // The child's output comes first, so a count of 1 drops the input pipe once that is closed.
    pollfd fds[2] = {{fromChild, POLLIN, 0}, {toChild, POLLOUT, 0}};
    const nfds_t count = toChild >= 0 ? 2 : 1;
    // Worked out anew on each pass, so an interrupted poll does not extend the deadline. Fractions
    // are cut off: 0.6 ms left counts as 0 and ends the exchange.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    if (::poll(fds, count, static_cast<int>(left.count())) < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (toChild >= 0 && fds[1].revents) {
      // An event without POLLOUT means the reading end is gone, so it is treated like a failed
      // write.
      const ssize_t n = fds[1].revents & POLLOUT ? ::write(toChild, input.data() + written, input.size() - written) : -1;
      if (n > 0) written += static_cast<std::size_t>(n);
      // Closing the pipe is what tells the child the replay is complete. An empty replay gets here
      // on the first pass, since 0 bytes written equals its size.
      if (n < 0 || written == input.size()) {  // a child that stopped reading has said all it will
        ::close(toChild);
        toChild = -1;
      }
    }
    if (fds[0].revents) {
      char buffer[4096];
      const ssize_t n = ::read(fromChild, buffer, sizeof buffer);
      // Output past the cap is still read but dropped, so the child never blocks on a full pipe.
      // The size is tested before appending, so 65535 bytes held can still grow by 4096.
      if (n > 0 && output.size() < kMaxReply) output.append(buffer, static_cast<std::size_t>(n));
      if (n == 0 || (n < 0 && errno != EINTR)) open = false;
    }
  }
  if (toChild >= 0) ::close(toChild);
  return true;
}

// Writing to a verifier that has died raises SIGPIPE, which would end the server: while this
// lives, the thread holds the signal back, and it drops any raised before letting it through again.
class PipeSignalHeld {
 public:
  PipeSignalHeld() {
    sigemptyset(&pipe_);
    sigaddset(&pipe_, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe_, &before_);
  }
  ~PipeSignalHeld() {
    // When the caller already blocked SIGPIPE, both the mask and any pending signal are the
    // caller's to handle.
    if (sigismember(&before_, SIGPIPE)) return;
    // A zero timeout makes sigtimedwait return at once when nothing is pending.
    const timespec now{0, 0};
    while (sigtimedwait(&pipe_, nullptr, &now) == SIGPIPE) {
    }
    pthread_sigmask(SIG_SETMASK, &before_, nullptr);
  }
  PipeSignalHeld(const PipeSignalHeld&) = delete;
  PipeSignalHeld& operator=(const PipeSignalHeld&) = delete;

 private:
  sigset_t pipe_, before_;
};

}  // namespace

Playback PlayInVerifier(const std::string& program, const std::string& replay, std::chrono::seconds limit) {
  int input[2], output[2];
  // O_CLOEXEC is set as the pipe is made, so a process another worker starts at that moment cannot
  // inherit an end and hold it open.
  if (::pipe2(input, O_CLOEXEC) != 0) return Failed(std::string("no pipe for the verifier: ") + std::strerror(errno));
  if (::pipe2(output, O_CLOEXEC) != 0) {
    ::close(input[0]);
    ::close(input[1]);
    return Failed(std::string("no pipe for the verifier: ") + std::strerror(errno));
  }
  ::fcntl(input[1], F_SETFL, O_NONBLOCK);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The actions run in the order they are added: the pipe ends must be copied onto standard input
  // and output before everything above standard error is closed. The copies do not carry
  // O_CLOEXEC, so they survive the exec.
  posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);  // no socket or database of the server
  // The server's signal handling (stop signals held for one thread, SIGPIPE ignored) is not the verifier's.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t none, pipeSignal;
  sigemptyset(&none);
  sigemptyset(&pipeSignal);
  sigaddset(&pipeSignal, SIGPIPE);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &pipeSignal);
  // Without these flags posix_spawn ignores the two signal sets.
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  std::string verb = "verify";
  std::string path = program;
  char* argv[] = {path.data(), verb.data(), nullptr};
  pid_t pid = -1;
  const int spawned = ::posix_spawn(&pid, program.c_str(), &actions, &attributes, argv, environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  ::close(input[0]);
  ::close(output[1]);
  // The server's copies of the child's ends are closed by now; holding the output's write end
  // would keep Exchange from ever seeing end of file.
  if (spawned != 0) {
    ::close(input[1]);
    ::close(output[0]);
    return Failed("cannot start the verifier " + program + ": " + std::strerror(spawned));
  }
  std::string reply;
  const PipeSignalHeld held;
  const bool inTime = Exchange(input[1], output[0], replay, reply, std::chrono::steady_clock::now() + limit);
  ::close(output[0]);
  if (!inTime) ::kill(pid, SIGKILL);
  int status = 0;
  // Collects the child's exit status, which also keeps a finished verifier from staying behind as
  // a zombie.
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // Tested before the signal check, because the SIGKILL sent above would otherwise be reported as
  // a crash of the game.
  if (!inTime) return Refused("the replay took longer than " + std::to_string(limit.count()) + " s to play");
  if (WIFSIGNALED(status)) {
    return Refused("the game stopped on signal " + std::to_string(WTERMSIG(status)) + " while playing the replay");
  }
  // With exceptions turned off, unreadable text gives a discarded value, which is not an object
  // and so ends as Failed below.
  const json answer = json::parse(reply, nullptr, false);
  const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  if (!answer.is_object() || (code != 0 && !answer.contains("error"))) {
    return Failed("the verifier " + program + " ended with status " + std::to_string(code) + " and no verdict");
  }
  if (code != 0) {
    const std::string why = answer["error"].is_string() ? answer["error"].get<std::string>() : "";
    // Status 2 is a verdict against the replay. Other failures, such as status 1 when main cannot
    // prepare the verifier, leave the run to be tried again.
    return code == 2 ? Refused(why) : Failed(why);
  }
  try {
    Playback p;
    p.kind = Playback::Kind::Played;
    p.ended = answer.at("ended").get<bool>();
    p.won = answer.at("won").get<bool>();
    p.score = answer.at("score").get<int>();
    p.coins = answer.at("coins").get<int>();
    p.wave = answer.at("wave").get<int>();
    p.frames = answer.at("frames").get<int>();
    return p;
  } catch (const json::exception& e) {
    return Failed(std::string("the verifier's verdict is incomplete: ") + e.what());
  }
}

// The first difference found is the one reported: a claim of 1500 against a played score of 1200
// gives "the run ended with score 1200, not the claimed 1500". Coins and wave are then not looked
// at.
std::string Judge(const RunSubmission& run, const Playback& played) {
  const Claim& claim = run.claim;
  if (!played.ended) return "the run had not ended when its " + std::to_string(played.frames) + " frames were played";
  if (played.won != claim.won) {
    return std::string("the run was ") + (played.won ? "won" : "lost") + ", not " + (claim.won ? "won" : "lost") + " as claimed";
  }
  if (played.score != claim.score) {
    return "the run ended with score " + std::to_string(played.score) + ", not the claimed " + std::to_string(claim.score);
  }
  if (played.coins != claim.coins) {
    return "the run picked up " + std::to_string(played.coins) + " coins, not the claimed " + std::to_string(claim.coins);
  }
  // The wave counts only for scenes whose LevelOf is 0; elsewhere a differing wave is let through.
  if (LevelOf(run.scene) == 0 && played.wave != claim.wave) {
    return "the run reached wave " + std::to_string(played.wave) + ", not the claimed " + std::to_string(claim.wave);
  }
  return "";
}

VerificationWorkers::VerificationWorkers(BoardStore& store, std::vector<Board> boards, Settings settings)
    : store_(store), boards_(std::move(boards)), settings_(std::move(settings)) {}

VerificationWorkers::~VerificationWorkers() { Stop(); }

void VerificationWorkers::Start() {
  // Requeueing has to come before the threads start, or it could put back a run that a worker has
  // just taken. With 0 workers, runs stay queued.
  if (const int requeued = store_.Requeue(); requeued > 0) {
    ServerLog(std::to_string(requeued) + " run(s) left half-verified are queued again");
  }
  for (int i = 0; i < settings_.workers; ++i) threads_.emplace_back([this] { Work(); });
}

void VerificationWorkers::Wake() { wake_.notify_one(); }

void VerificationWorkers::Stop() {
  {
    // Setting the flag under the mutex keeps a worker from missing it between its own check and
    // its wait.
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  for (std::thread& thread : threads_) thread.join();
  // With the list emptied, the destructor's call after an explicit Stop has nothing left to join.
  threads_.clear();
}

void VerificationWorkers::Work() {
  for (;;) {
    bool verified = false;
    try {
      if (std::optional<Run> run = store_.TakeQueued()) verified = Verify(*run);
    } catch (const StoreError& e) {
      ServerLog(std::string("verification: ") + e.what());
    }
    std::unique_lock lock(mutex_);
    if (stopping_) return;
    // An empty queue (or a verifier that cannot be run) waits for a new run or a second.
    if (!verified) wake_.wait_for(lock, std::chrono::seconds(1), [this] { return stopping_; });
    if (stopping_) return;
  }
}

bool VerificationWorkers::Verify(const Run& run) {
  const RunSubmission& s = run.submission;
  const Playback played = PlayInVerifier(settings_.program, s.replay, settings_.limit);
  if (played.kind == Playback::Kind::Failed) {
    ServerLog("run " + std::to_string(run.id) + " waits: " + played.why);
    store_.PutBack(run);
    return false;
  }
  std::string why = played.kind == Playback::Kind::Refused ? played.why : Judge(s, played);
  const Board* board = FindBoard(boards_, s.board);
  std::optional<std::int64_t> value;
  if (why.empty() && !board) why = "the board " + s.board + " is no longer kept";
  // Once a reason is set, the remaining steps are skipped and the value stays empty, which leads
  // to the refusal below. The board is dereferenced only after the check for null.
  if (why.empty()) value = ValueOf(*board, s.scene, s.claim, why);
  if (!value) {
    store_.Refuse(run, why);
    ServerLog("run " + std::to_string(run.id) + " refused: " + why);
  } else {
    store_.Accept(run, *value, board->keep);
    ServerLog("run " + std::to_string(run.id) + " accepted: " + std::to_string(*value) + " on " + s.board);
  }
  return true;
}

void ServerLog(const std::string& line) {
  static std::mutex mutex;
  std::lock_guard lock(mutex);
  std::cerr << "quorvex-boards: " << line << std::endl;
}

}  // namespace boards
