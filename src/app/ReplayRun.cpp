/*
 * Records an autopilot's play to a replay file, and plays such a file back and compares its end
 * with the recorded one. Both ways make a scratch store and seed the random numbers before the
 * scene is loaded, then count frames from 0, so the inputs meet the same game. A ReplaySession has
 * to go through Open, the scene's load, BeforeFrame for each frame and then Finish.
 */
#include "app/ReplayRun.h"

#include <ostream>

#include "app/AutoplayRun.h"
#include "app/Autopilot.h"
#include "app/Replay.h"
#include "app/ScratchStore.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/SceneManager.h"
#include "platform/render/Screen.h"

namespace {

// "Level12" gives 12; a name that does not start with "Level", or has no number after it, gives 0.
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
  const std::unique_ptr<ScratchStore> store = ScratchStore::Make("replay", error);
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
  // Seeded before the load, as in ReplaySession::Open, so that random numbers drawn while the
  // scene loads are repeated as well.
  qv::Random::InitState(seed);
  if (!qv::SceneManager::LoadNow(scene)) {
    out << "scene '" << scene << "' could not be loaded\n";
    return 1;
  }
  LevelResult result;
  {
    // The recorder lives only in this block, so its tap is gone before the replay is completed and
    // written.
    ReplayRecorder recorder(replay);
    Autopilot pilot;
    result = AutoplayRun(seed, frameTime).PlayLoaded(LevelNumber(scene), int(Replay::kLongestPlay / frameTime), [&](int frame) {
      // Set before the pilot flies, so its input is filed under the frame about to be stepped.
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
  store_ = ScratchStore::Make("replay", error);
  if (!store_) return false;
  player_ = std::make_unique<ReplayPlayer>(*replay_);
  qv::Random::InitState(replay_->seed);
  return true;
}

bool ReplaySession::BeforeFrame() {
  // Made on the first call and not in Open, because the caller loads the scene between the two.
  if (!watch_) watch_.emplace(LevelNumber(replay_->scene));
  if (watch_->Over() || frames_ >= replay_->frames) return false;
  player_->BeforeFrame(frames_);
  ++frames_;
  return true;
}

int ReplaySession::Finish(std::ostream& out) const {
  // If no frame was ever asked for there is no watch, and the outcome stays at its defaults.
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
  // Taking the recorded size makes ReplayPlayer's scale 1, so the places are pushed as recorded.
  qv::Screen::SetSize(replay.screenWidth, replay.screenHeight);
  if (!qv::SceneManager::LoadNow(replay.scene)) {
    out << "scene '" << replay.scene << "' could not be loaded\n";
    return 2;
  }
  while (session.BeforeFrame()) qv::Engine::Step(replay.frameTime);
  return session.Finish(out);
}
