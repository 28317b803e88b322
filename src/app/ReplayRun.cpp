#include "app/ReplayRun.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <ostream>

#include "app/AutoplayRun.h"
#include "app/Autopilot.h"
#include "app/Replay.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/SceneManager.h"
#include "platform/prefs/DataFolder.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/Screen.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kScratchPrefix = "quorvex-replay-";

// Removes the scratch folders of runs that were killed. A live run holds its folder locked; a
// folder is only judged once it is a minute old, so that one just made and not yet locked by its
// run is left alone.
void RemoveLeftBehind(const fs::path& temp) {
  std::error_code ec;
  for (fs::directory_iterator it(temp, ec), end; !ec && it != end; it.increment(ec)) {
    const fs::path folder = it->path();
    if (folder.filename().string().rfind(kScratchPrefix, 0) != 0) continue;
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat st {};
    const bool oursAndOld = ::fstat(fd, &st) == 0 && st.st_uid == ::geteuid() && ::time(nullptr) - st.st_mtime > 60;
    if (oursAndOld && ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
      std::error_code removeError;
      fs::remove_all(folder, removeError);
      if (removeError) {
        qv::Log::Write("cannot remove the left-behind replay folder " + folder.string() + ": " + removeError.message());
      }
    }
    ::close(fd);
  }
}

}  // namespace

// A new player's store in a folder of its own for the length of a run; the player's own data
// folder is left as it was. The folder gets a name nobody can guess or take first (mkdtemp) and
// is held locked while the run lives, so that a later run can tell it from one left by a killed run.
class ScratchStore {
 public:
  // The store in a new folder, or none with the reason on `error`.
  static std::unique_ptr<ScratchStore> Make(std::string& error) {
    std::error_code ec;
    const fs::path temp = fs::temp_directory_path(ec);
    if (ec) {
      error = "no temporary folder for the replay's store: " + ec.message();
      return nullptr;
    }
    RemoveLeftBehind(temp);
    std::string dir = (temp / (std::string(kScratchPrefix) + "XXXXXX")).string();
    if (!::mkdtemp(dir.data())) {
      error = "cannot make a folder for the replay's store in " + temp.string() + ": " + std::strerror(errno);
      return nullptr;
    }
    const int lock = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (lock < 0 || ::flock(lock, LOCK_EX | LOCK_NB) != 0) {
      error = "cannot hold the replay's folder " + dir + ": " + std::strerror(errno);
      if (lock >= 0) ::close(lock);
      ::rmdir(dir.c_str());
      return nullptr;
    }
    return std::unique_ptr<ScratchStore>(new ScratchStore(dir, lock));
  }
  ~ScratchStore() {
    qv::Prefs::Close();
    qv::SetDataFolder(previous_);
    std::error_code ec;
    fs::remove_all(dir_, ec);
    if (ec) qv::Log::Write("cannot remove the replay's folder " + dir_.string() + ": " + ec.message());
    ::close(lock_);
  }
  ScratchStore(const ScratchStore&) = delete;
  ScratchStore& operator=(const ScratchStore&) = delete;

 private:
  ScratchStore(fs::path dir, int lock) : dir_(std::move(dir)), lock_(lock), previous_(qv::DataFolder()) {
    qv::SetDataFolder(dir_.string());
    qv::Prefs::Open((dir_ / "prefs.json").string());
  }

  fs::path dir_;
  int lock_;
  std::string previous_;
};

namespace {

int LevelNumber(const std::string& scene) {
  if (scene.rfind("Level", 0) != 0) return 0;
  try {
    return std::stoi(scene.substr(5));
  } catch (const std::exception&) {
    return 0;
  }
}

Replay::Outcome OutcomeOf(const LevelResult& r) { return {r.won, r.score, r.time, r.coins}; }

void PrintOutcome(const char* what, const Replay::Outcome& o, int frames, std::ostream& out) {
  out << what << ": " << (o.won ? "won" : "lost") << ", score " << o.score << ", time " << o.time << " s, coins "
      << o.coins << ", frames " << frames << "\n";
}

}  // namespace

int RecordAutoplay(const std::string& scene, uint64_t seed, float frameTime, const std::string& path, std::ostream& out) {
  std::string error;
  const std::unique_ptr<ScratchStore> store = ScratchStore::Make(error);
  if (!store) {
    out << error << "\n";
    return 1;
  }
  Replay replay;
  replay.seed = seed;
  replay.frameTime = frameTime;
  replay.screenWidth = qv::Screen::width();
  replay.screenHeight = qv::Screen::height();
  replay.scene = scene;
  qv::Random::InitState(seed);
  if (!qv::SceneManager::LoadNow(scene)) {
    out << "scene '" << scene << "' could not be loaded\n";
    return 1;
  }
  LevelResult result;
  {
    ReplayRecorder recorder(replay);
    Autopilot pilot;
    result = AutoplayRun(seed, frameTime).PlayLoaded(LevelNumber(scene), int(Replay::kLongestPlay / frameTime), [&](int frame) {
      recorder.SetFrame(frame);
      pilot.Fly(frameTime);
    });
  }
  replay.frames = result.frames;
  replay.outcome = OutcomeOf(result);
  if (!replay.Write(path, error)) {
    out << error << "\n";
    return 1;
  }
  PrintOutcome("recorded", replay.outcome, replay.frames, out);
  return 0;
}

ReplaySession::ReplaySession() = default;
ReplaySession::~ReplaySession() = default;

bool ReplaySession::Open(const std::string& path, std::string& error) {
  replay_ = Replay::Read(path, error);
  if (!replay_) return false;
  store_ = ScratchStore::Make(error);
  if (!store_) return false;
  player_ = std::make_unique<ReplayPlayer>(*replay_);
  qv::Random::InitState(replay_->seed);
  return true;
}

bool ReplaySession::BeforeFrame() {
  if (!watch_) watch_.emplace(LevelNumber(replay_->scene));
  if (watch_->Over() || frames_ >= replay_->frames) return false;
  player_->BeforeFrame(frames_);
  ++frames_;
  return true;
}

int ReplaySession::Finish(std::ostream& out) const {
  const Replay::Outcome outcome = watch_ ? OutcomeOf(watch_->Result(frames_)) : Replay::Outcome{};
  PrintOutcome("replayed", outcome, frames_, out);
  if (outcome == replay_->outcome && frames_ == replay_->frames) return 0;
  PrintOutcome("recorded", replay_->outcome, replay_->frames, out);
  out << "the replay did not end as recorded\n";
  return 1;
}

int PlayReplay(const std::string& path, std::ostream& out) {
  ReplaySession session;
  std::string error;
  if (!session.Open(path, error)) {
    out << error << "\n";
    return 2;
  }
  const Replay& replay = session.replay();
  qv::Screen::SetSize(replay.screenWidth, replay.screenHeight);
  if (!qv::SceneManager::LoadNow(replay.scene)) {
    out << "scene '" << replay.scene << "' could not be loaded\n";
    return 2;
  }
  while (session.BeforeFrame()) qv::Engine::Step(replay.frameTime);
  return session.Finish(out);
}
