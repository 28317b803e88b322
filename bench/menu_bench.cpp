// The main menu on the desktop's software renderer in an offscreen window at 540 × 960 (the
// default window) and 1080 × 1920 (a phone's screen): CPU time of one drawn frame (the menu's
// spinning rays, starfield, planet, buttons and texts), after a settling second, for four seconds
// of frames (more than one turn of the rays).
//
// `menu_bench --instructions FRAMES` (540 × 960), run under `valgrind --tool=callgrind --instr-atstart=no`,
// counts the instructions of exactly FRAMES frames after the same set-up (bench/run divides by
// FRAMES).
#include <benchmark/benchmark.h>
#include <valgrind/callgrind.h>

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/content/Content.h"
#include "platform/core/Engine.h"
#include "SoftwareWindow.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/render/RenderSystem.h"
#include "platform/sdl/SdlRenderer.h"
#include "platform/services/Services.h"

namespace {

constexpr float kFrame = 1 / 60.f;

// The menu drawn in a window, settled.
class MenuInWindow {
 public:
  MenuInWindow(int width, int height) : window_(width, height), renderer_(window_.renderer()) {
    qv::RenderSystem::Get().SetRenderer(&renderer_);
    renderer_.Layout();
    loaded_ = window_.ok() && qv::SceneManager::LoadNow("Main");
    for (int i = 0; loaded_ && i < 60; ++i) Step();
  }
  ~MenuInWindow() {
    qv::Engine::Reset();
    qv::RenderSystem::Get().SetRenderer(nullptr);
  }
  bool loaded() const { return loaded_; }
  void Step() { qv::Engine::Step(kFrame); }

 private:
  bench::SoftwareWindow window_;
  qv::SdlRenderer renderer_;
  bool loaded_ = false;
};

void BM_MainMenuFrame(benchmark::State& state) {
  MenuInWindow menu(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  if (!menu.loaded()) {
    state.SkipWithError("no window, or the menu does not load");
    return;
  }
  for (auto _ : state) menu.Step();
}

BENCHMARK(BM_MainMenuFrame)->Args({540, 960})->Args({1080, 1920})->Unit(benchmark::kMillisecond)->Iterations(240);

int CountInstructions(int frames) {
  MenuInWindow menu(540, 960);
  if (!menu.loaded()) return 1;
  CALLGRIND_START_INSTRUMENTATION;
  CALLGRIND_ZERO_STATS;
  for (int i = 0; i < frames; ++i) menu.Step();
  CALLGRIND_DUMP_STATS_AT("frames");
  CALLGRIND_STOP_INSTRUMENTATION;
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  qv::Log::SetEcho(false);
  qv::InstallContentLoader();
  qv::InstallScriptedServices();
  if (argc == 3 && std::strcmp(argv[1], "--instructions") == 0) return CountInstructions(std::atoi(argv[2]));
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
