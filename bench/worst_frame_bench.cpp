// The longest frames of whole levels: the autopilot plays levels (or endless mode) from the map as
// `quorvex --headless --autoplay --levels` does, in the desktop game's window (offscreen, its
// software renderer drawing every frame, its sound device on SDL's dummy driver), and the thread's
// CPU time of each battle frame (simulation and drawing; the pilot's look at the screen left out)
// is measured. Prints, per level, the longest frame, where it fell (frame number from the battle's
// start, game time) and what was happening, and how many frames took longer than 8 ms. The battle
// scene's first two frames are its loading (the scene's build and its sprites' preparation) and
// are printed apart; after a victory the panel's first 3 s are measured too.
//
//   worst_frame_bench --levels 1-23 [--seed N]
//   worst_frame_bench --endless 60 [--seed N]
//   worst_frame_bench --endless 60 --headless      the autopilot's headless speed over waves 40-60
//                                                  (under callgrind --instr-atstart=no: their instructions)
//   worst_frame_bench --levels 5 --list            every frame over 8 ms, as it happens
//   valgrind --tool=callgrind --instr-atstart=no worst_frame_bench --levels 5 --instrument 4000 4002
//                                                  the instructions of those battle frames alone
//
// One level per line, as "worst <level> <ms> frame <n> at <s> s: <what>"; bench/run reads them.

#include <time.h>
#include <valgrind/callgrind.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/AutoplayRun.h"
#include "app/DesktopGame.h"
#include "battle/GameManagerBehavior.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/ClipCache.h"
#include "platform/content/AssetsFolder.h"
#include "platform/content/Content.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/prefs/Prefs.h"
#include "platform/services/Config.h"
#include "platform/services/Services.h"

namespace {

constexpr double kBudgetMs = 8;
constexpr int kLoadingFrames = 2;
constexpr float kFrameTime = 1.0f / 60;
constexpr float kVictorySeconds = 3;
// Endless mode's headless speed is measured from this wave on.
constexpr int kLateWave = 40;

double ThreadMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

double WallSeconds() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Every declared clip made and kept in the data folder's clip cache, as a player's game has them
// once it has played each sound: the frames measured never wait for the synthesiser.
void WarmClipCache() {
  std::ifstream in(qv::DefaultAssetsDir() + "/audio/clips.json");
  const nlohmann::json clips = nlohmann::json::parse(in, nullptr, false);
  const qv::ClipCache cache;
  if (!clips.is_object()) return;
  for (auto it = clips.begin(); it != clips.end(); ++it)
    if (auto clip = qv::AudioClip::Find(it.key())) cache.Load(*clip);
}

GameManagerBehavior* Battle() { return qv::FindComponent<GameManagerBehavior>("GameManager"); }

// Times every frame of one battle and remembers the longest and what the screen showed then.
class FrameWatch {
 public:
  // Frames `first` to `last` (counted from 1) run under callgrind's instrumentation.
  void Instrument(int first, int last) {
    instrumentFirst_ = first;
    instrumentLast_ = last;
  }

  // Every frame over the budget printed as it happens, not only the longest.
  void ListSlowFrames() { list_ = true; }

  void Step(float seconds) {
    const bool boss = qv::GameObject::FindWithTag("boss") != nullptr;
    const bool instrumented = frame_ + 1 >= instrumentFirst_ && frame_ + 1 <= instrumentLast_;
    if (instrumented) CALLGRIND_START_INSTRUMENTATION;
    const double start = ThreadMs();
    qv::Engine::Step(seconds);
    const double ms = ThreadMs() - start;
    if (instrumented) CALLGRIND_STOP_INSTRUMENTATION;
    ++frame_;
    GameManagerBehavior* battle = Battle();
    victoryFrames_ = Shown(battle ? battle->panel_Victory : nullptr) ? victoryFrames_ + 1 : 0;
    failureFrames_ = Shown(battle ? battle->panel_LevelFailedUIController : nullptr) ? failureFrames_ + 1 : 0;
    if (boss && !qv::GameObject::FindWithTag("boss")) bossDiedAt_ = frame_;
    if (frame_ <= kLoadingFrames) {
      loadingMs_ += ms;
      return;
    }
    if (ms > kBudgetMs) {
      ++over_;
      if (list_) std::printf("  %.2f ms frame %d: %s\n", ms, frame_, What(battle, boss).c_str());
    }
    if (ms <= worstMs_) return;
    worstMs_ = ms;
    worstFrame_ = frame_;
    worstWhat_ = What(battle, boss);
  }

  static bool Shown(const qv::Ref<qv::GameObject>& panel) { return panel && panel->activeInHierarchy(); }

  std::string What(const GameManagerBehavior* battle, bool boss) const {
    char what[96];
    const int sinceBoss = frame_ - bossDiedAt_;
    if (victoryFrames_ > 0) {
      std::snprintf(what, sizeof what, "the victory panel's frame %d", victoryFrames_);
    } else if (failureFrames_ > 0) {
      std::snprintf(what, sizeof what, "the failure panel's frame %d", failureFrames_);
    } else if (sinceBoss < 3 / kFrameTime) {
      std::snprintf(what, sizeof what, "frame %d of the boss's death", sinceBoss + 1);
    } else {
      std::snprintf(what, sizeof what, "wave %d%s", battle ? battle->Wave() : 0, boss ? ", the boss" : "");
    }
    return what;
  }

 public:
  // `ending`: how the run ended.
  void Print(const std::string& level, const char* ending) const {
    std::printf("worst %s %.2f ms frame %d at %.2f s: %s  (frames %d, over %.0f ms %d, loading %.0f ms, %s)\n", level.c_str(),
                worstMs_, worstFrame_, worstFrame_ * kFrameTime, worstWhat_.c_str(), frame_, kBudgetMs, over_,
                loadingMs_, ending);
    std::fflush(stdout);
  }

 private:
  int instrumentFirst_ = 0, instrumentLast_ = -1;
  int frame_ = 0;
  int over_ = 0;
  bool list_ = false;
  int victoryFrames_ = 0;  // frames the panel has shown, this one included
  int failureFrames_ = 0;
  int bossDiedAt_ = -1000;
  double loadingMs_ = 0;
  double worstMs_ = 0;
  int worstFrame_ = 0;
  std::string worstWhat_ = "-";
};

void AfterVictory(FrameWatch& watch, const LevelResult& result) {
  if (!result.won) return;
  for (float t = 0; t < kVictorySeconds; t += kFrameTime) watch.Step(kFrameTime);
}

int DrawnLevels(const std::vector<int>& levels, uint64_t seed, const FrameWatch& settings) {
  for (int level : levels) {
    AutoplayRun run(seed, kFrameTime);
    FrameWatch watch = settings;
    run.SetBattleStep([&](float seconds) { watch.Step(seconds); });
    std::string error;
    const LevelResult result = run.PlayFromMap(level, error);
    if (!error.empty()) {
      std::fprintf(stderr, "level %d: %s\n", level, error.c_str());
      return 1;
    }
    AfterVictory(watch, result);
    watch.Print(std::to_string(level), result.won ? "won" : "lost");
  }
  return 0;
}

int DrawnEndless(int wave, uint64_t seed, const FrameWatch& settings) {
  AutoplayRun run(seed, kFrameTime);
  FrameWatch watch = settings;
  run.SetBattleStep([&](float seconds) { watch.Step(seconds); });
  std::string error;
  const LevelResult result = run.PlayEndless(wave, error);
  if (!error.empty()) {
    std::fprintf(stderr, "endless: %s\n", error.c_str());
    return 1;
  }
  watch.Print("endless", result.level >= wave ? ("reached wave " + std::to_string(wave)).c_str() : ("lost at wave " + std::to_string(result.level)).c_str());
  return 0;
}

// Game seconds per wall second from wave kLateWave to `wave`.
int HeadlessEndless(int wave, uint64_t seed) {
  AutoplayRun run(seed, kFrameTime);
  int frames = 0;
  double started = 0;
  run.SetBattleStep([&](float seconds) {
    GameManagerBehavior* battle = Battle();
    if (battle && battle->Wave() >= kLateWave) {
      if (frames++ == 0) {
        started = WallSeconds();
        CALLGRIND_START_INSTRUMENTATION;  // what callgrind counts, when it runs this
      }
    }
    qv::Engine::Step(seconds);
  });
  std::string error;
  const LevelResult result = run.PlayEndless(wave, error);
  const double wall = WallSeconds() - started;
  if (!error.empty() || frames == 0) {
    std::fprintf(stderr, "endless: %s\n", error.empty() ? "wave 40 was not reached" : error.c_str());
    return 1;
  }
  std::printf("endless waves %d-%d frames %d wall %.3f s speed %.0f x\n", kLateWave, result.level, frames, wall,
              frames * kFrameTime / wall);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<int> levels;
  int endless = 0;
  uint64_t seed = 1;
  bool headless = false;
  FrameWatch settings;
  for (int i = 1; i < argc; ++i) {
    const bool more = i + 1 < argc;
    if (!std::strcmp(argv[i], "--levels") && more) {
      if (!AutoplayRun::ParseLevels(argv[++i], levels)) return 2;
    } else if (!std::strcmp(argv[i], "--endless") && more) {
      endless = std::atoi(argv[++i]);
    } else if (!std::strcmp(argv[i], "--seed") && more) {
      seed = std::strtoull(argv[++i], nullptr, 10);
    } else if (!std::strcmp(argv[i], "--instrument") && i + 2 < argc) {
      settings.Instrument(std::atoi(argv[i + 1]), std::atoi(argv[i + 2]));
      i += 2;
    } else if (!std::strcmp(argv[i], "--list")) {
      settings.ListSlowFrames();
    } else if (!std::strcmp(argv[i], "--headless")) {
      headless = true;
    } else {
      std::fprintf(stderr, "usage: worst_frame_bench (--levels A-B | --endless WAVE [--headless]) [--seed N] [--list] [--instrument FIRST LAST]\n");
      return 2;
    }
  }
  if (std::string error = qv::Config::Load(qv::Config::DefaultFile()); !error.empty()) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 2;
  }
  qv::InstallContentLoader();
  qv::InstallScriptedServices();
  WarmClipCache();
  int status = 0;
  if (headless) {
    status = HeadlessEndless(endless, seed);
  } else {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_RENDER_DRIVER", "software", 1);
    setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // The desktop's window, sound device and renderer; the frames are stepped here, unpaced.
    DesktopGame game;
    std::string error;
    if (!game.Start("Main", error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      return 1;
    }
    status = endless > 0 ? DrawnEndless(endless, seed, settings) : DrawnLevels(levels, seed, settings);
  }
  qv::Engine::Reset();
  qv::Prefs::Close();
  return status;
}
