// The desktop front end's speed with SDL's software renderer in an offscreen window:
// - before the benchmarks, the time from process start to the first presented frame of Level1
//   (its music is synthesised on first play unless the clip cache in the data folder has it: run
//   twice for the time with a warm cache);
// - frames per second (fps) of the battle scene's UI with 2 000 turning sprites at 540 × 960: a
//   battle's mix (mostly bullets and eggs, some chickens and coins), and a heavy mix of every
//   sprite alike, whose chickens and items cover the screen about nine times over; the battle's
//   mix again at 1080 × 1920, a phone's screen (540 × 960 points at two pixels a point).
// QV_RENDER_BENCH_PNG=FILE writes the benchmark's last frame there, to look at what was measured.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "SoftwareWindow.h"
#include "app/DesktopGame.h"
#include "platform/content/Content.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/SceneManager.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/sdl/SdlRenderer.h"
#include "platform/services/Services.h"

namespace {

const auto kMainEntered = std::chrono::steady_clock::now();

// Seconds since the kernel started this process (to the clock tick, 10 ms on most systems).
double SecondsSinceProcessStart() {
  std::ifstream in("/proc/self/stat");
  std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Field 22 (start time, in clock ticks after boot) counts from after the command's closing ')'.
  std::istringstream fields(stat.substr(stat.rfind(')') + 2));
  std::string field;
  for (int i = 3; i <= 22 && fields >> field; ++i) {
  }
  timespec now{};
  clock_gettime(CLOCK_BOOTTIME, &now);
  const double started = std::stod(field) / static_cast<double>(sysconf(_SC_CLK_TCK));
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9 - started;
}

void UseSoftwareRendererOffscreen() {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("SDL_RENDER_DRIVER", "software", 1);
  // The offscreen window's own memory, not a GL texture that SDL would otherwise present it through.
  setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);
  // A sound device that plays into nothing, so the first frame pays for starting the sound.
  setenv("SDL_AUDIODRIVER", "dummy", 1);
}

void FirstFrame() {
  std::string error;
  {
    DesktopGame game;
    if (!game.Start("Level1", error)) {
      std::printf("first frame: %s\n", error.c_str());
      return;
    }
    game.Frame();
    const double sinceMain =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - kMainEntered).count();
    std::printf("first presented frame: %.0f ms after process start (%.0f ms after its static initialisation)\n",
                SecondsSinceProcessStart() * 1000, sinceMain * 1000);
  }
}

// Turns its sprite at its own pace.
struct Spinner : qv::Component {
  float speed = 90;
  void Update() override { transform()->Rotate(speed / 60); }
};

struct Share {
  const char* sprite;
  int count;  // of the 2 000
};

// What a busy battle shows.
const std::vector<Share> kBattleMix = {
    {"chicken_red", 20}, {"chicken_blue", 20}, {"chicken_green", 20}, {"coin", 120},       {"egg1", 250},
    {"egg2", 250},       {"bullet_s1", 400},   {"bullet_s2", 300},    {"bullet_s3_2", 300}, {"feather", 200},
    {"item_power", 20},  {"clover", 20},       {"star", 80}};
const std::vector<Share> kHeavyMix = {
    {"chicken_red", 167}, {"chicken_blue", 167}, {"chicken_green", 167}, {"egg1", 167},    {"egg2", 167},
    {"bullet_s1", 167},   {"bullet_s2", 167},    {"bullet_s3_2", 167},   {"coin", 166},    {"feather", 166},
    {"item_power", 166},  {"clover", 166}};

void BM_BattleUiWith2000TurningSprites(benchmark::State& state, const std::vector<Share>& mix, int width = 540,
                                       int height = 960) {
  bench::SoftwareWindow window(width, height);
  if (!window.ok()) {
    state.SkipWithError("no window");
    return;
  }
  qv::SdlRenderer renderer(window.renderer());
  qv::RenderSystem::Get().SetRenderer(&renderer);
  renderer.Layout();
  if (!qv::SceneManager::LoadNow("Battle")) {
    state.SkipWithError("the battle scene does not load");
    return;
  }

  qv::Random::InitState(7);
  int made = 0;
  for (const Share& share : mix) {
    auto sprite = qv::Sprite::Find(share.sprite);
    if (!sprite) {
      state.SkipWithError((std::string("no sprite ") + share.sprite).c_str());
      return;
    }
    for (int i = 0; i < share.count; ++i, ++made) {
      auto* go = qv::GameObject::Create("Sprite");
      go->transform()->SetPosition({qv::Random::Range(-2.8f, 2.8f), qv::Random::Range(-5.0f, 5.0f), 0});
      go->transform()->SetLocalRotation(qv::Random::Range(0.0f, 360.0f));
      auto* r = go->AddComponent<qv::SpriteRenderer>();
      r->sprite = sprite;
      r->sortingOrder = made % 5;
      go->AddComponent<Spinner>()->speed = qv::Random::Range(-180.0f, 180.0f);
    }
  }
  for (int i = 0; i < 30; ++i) qv::Engine::Step(1 / 60.f);  // rasters made, scene settled

  for (auto _ : state) qv::Engine::Step(1 / 60.f);
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["sprites"] = static_cast<double>(qv::RenderSystem::Get().drawableCount());

  if (const char* png = std::getenv("QV_RENDER_BENCH_PNG")) renderer.CaptureToFile(png);
  qv::Engine::Reset();
  qv::RenderSystem::Get().SetRenderer(nullptr);
}

BENCHMARK_CAPTURE(BM_BattleUiWith2000TurningSprites, battle_mix, kBattleMix)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_BattleUiWith2000TurningSprites, heavy_mix, kHeavyMix)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_BattleUiWith2000TurningSprites, battle_mix_phone, kBattleMix, 1080, 1920)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  UseSoftwareRendererOffscreen();
  qv::Log::SetEcho(false);
  qv::InstallContentLoader();
  qv::InstallScriptedServices();
  FirstFrame();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
