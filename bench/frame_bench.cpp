// The simulation figures of one frame (time per iteration, nothing drawn):
// - BossAndFlock: a boss firing sweeps and rings, 60 chickens dropping eggs, the ship at level 12
//   firing, 2 000 live bullets in all;
// - BulletStorm: 10 000 live enemy bullets and 100 chickens;
// - PerLiveObject/N: N shots falling through 100 resting targets, each shot with a collider, a tag
//   look-up every frame and a routine that wakes every 0.1 s; every frame 2 % of them are destroyed
//   and as many new ones made, as bullets come and go in a battle; per_object is the frame's cost
//   per shot, which stays flat as N grows unless some step of the frame is worse than linear.
//
// - LevelFrame: the recorded play of level 1 (tests/data/replays/level1.json), headless: the game's
//   own scene, content and input, every frame from the level's load to its victory; the time is
//   per frame, the mean over the level.
//
// `frame_bench --instructions BossAndFlock|BulletStorm|PerLiveObject/N FRAMES`, run under
// `valgrind --tool=callgrind --instr-atstart=no`, counts the instructions of exactly FRAMES frames
// after the same set-up (bench/run divides by FRAMES); `--instructions LevelFrame 0` counts every
// frame of the recorded level and prints how many there were.
#include <benchmark/benchmark.h>
#include <valgrind/callgrind.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "BenchBattle.h"
#include "app/ReplayRun.h"
#include "platform/render/Screen.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Routine.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/Physics2D.h"

namespace {

void BM_BossAndFlockFrame(benchmark::State& state) {
  bench::BenchBattle battle(bench::BossAndFlock());
  for (auto _ : state) battle.Step();
  state.counters["enemy_bullets"] = bench::BenchBattle::EnemyBullets();
  state.counters["ship_shots"] = bench::BenchBattle::ShipShots();
}

void BM_BulletStormFrame(benchmark::State& state) {
  bench::BenchBattle battle(bench::BulletStorm());
  for (auto _ : state) battle.Step();
  state.counters["enemy_bullets"] = bench::BenchBattle::EnemyBullets();
}

constexpr int kShotLayer = 11;
constexpr int kTargetLayer = 10;
constexpr int kTargets = 100;

// Falls down the portrait field and comes back in at the top; asks for the ship every frame, as
// the game's aimed shots do, and keeps a routine waiting, as the guns do.
struct Shot : qv::Component {
  qv::GameObject* ship = nullptr;
  int wakes = 0;
  void Start() override { StartCoroutine(Tick()); }
  void Update() override {
    ship = qv::GameObject::FindWithTag("Player");
    qv::Vector3 p = transform()->localPosition();
    p.y -= 3.0f / 60;
    if (p.y < -5) p.y += 10;
    transform()->SetLocalPosition(p);
  }
  qv::Routine Tick() {
    for (;;) {
      co_await qv::WaitForSeconds(0.1f);
      ++wakes;
    }
  }
};

class ShotField {
 public:
  explicit ShotField(int shots) {
    qv::Engine::Reset();
    qv::Random::InitState(1);
    qv::Physics2D::IgnoreLayerCollision(kShotLayer, kShotLayer);
    qv::Physics2D::IgnoreLayerCollision(kTargetLayer, kTargetLayer);
    qv::GameObject::Create("Ship")->SetTag("Player");
    for (int i = 0; i < kTargets; ++i) {
      auto* target = qv::GameObject::Create("Target");
      target->SetLayer(kTargetLayer);
      target->transform()->SetPosition({-2.5f + 0.5f * float(i % 10), -2.0f + 0.5f * float(i / 10)});
      target->AddComponent<qv::CircleCollider2D>()->radius = 0.2f;
    }
    for (int i = 0; i < shots; ++i) shots_.emplace_back(NewShot());
    for (int i = 0; i < 60; ++i) Step();
  }
  ~ShotField() { qv::Engine::Reset(); }
  ShotField(const ShotField&) = delete;
  ShotField& operator=(const ShotField&) = delete;

  // The oldest 2 % go (at the end of the frame) and as many new ones come.
  void Step() {
    for (size_t i = 0; i < shots_.size() / 50; ++i) {
      qv::Destroy(shots_[next_].get());
      shots_[next_] = NewShot();
      next_ = (next_ + 1) % shots_.size();
    }
    qv::Engine::Step(bench::kFrame);
  }

 private:
  static qv::GameObject* NewShot() {
    auto* go = qv::GameObject::Create("Shot");
    go->SetLayer(kShotLayer);
    go->transform()->SetPosition({qv::Random::Range(-2.8f, 2.8f), qv::Random::Range(-5.0f, 5.0f)});
    go->AddComponent<qv::CircleCollider2D>()->radius = 0.08f;
    go->AddComponent<Shot>();
    return go;
  }

  std::vector<qv::Ref<qv::GameObject>> shots_;
  size_t next_ = 0;
};

void BM_PerLiveObject(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  ShotField field(n);
  for (auto _ : state) field.Step();
  state.counters["per_object"] =
      benchmark::Counter(n, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The level played from its recording, from its load; each Play is the whole level.
class RecordedLevel {
 public:
  static constexpr const char* kPath = QV_BENCH_REPLAY;

  RecordedLevel() {
    qv::Engine::Reset();
    qv::InstallContentLoader();
    qv::InstallScriptedServices();
    std::string error;
    if (!session_.Open(kPath, error)) throw std::runtime_error(error);
    const Replay& replay = session_.replay();
    qv::Screen::SetSize(replay.screenWidth, replay.screenHeight);
    if (!qv::SceneManager::LoadNow(replay.scene)) throw std::runtime_error("the replay's scene did not load");
  }
  ~RecordedLevel() { qv::Engine::Reset(); }
  RecordedLevel(const RecordedLevel&) = delete;
  RecordedLevel& operator=(const RecordedLevel&) = delete;

  // Plays every frame of the recording; the number of frames.
  int Play() {
    int frames = 0;
    for (; session_.BeforeFrame(); ++frames) qv::Engine::Step(session_.replay().frameTime);
    return frames;
  }

 private:
  ReplaySession session_;
};

void BM_LevelFrame(benchmark::State& state) {
  int frames = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto level = std::make_unique<RecordedLevel>();
    state.ResumeTiming();
    frames = level->Play();
    state.PauseTiming();
    level.reset();
    state.ResumeTiming();
  }
  state.counters["frames"] = frames;
  state.counters["per_frame"] =
      benchmark::Counter(frames, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

BENCHMARK(BM_BossAndFlockFrame)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_BulletStormFrame)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_PerLiveObject)->Arg(1000)->Arg(2000)->Arg(4000)->Arg(8000)->Arg(16000)->Unit(benchmark::kMicrosecond)->MinTime(1);
BENCHMARK(BM_LevelFrame)->Unit(benchmark::kMillisecond)->MinTime(2);

template <class Scene>
void CountFrames(Scene& scene, int frames) {
  CALLGRIND_START_INSTRUMENTATION;
  CALLGRIND_ZERO_STATS;
  for (int i = 0; i < frames; ++i) scene.Step();
  CALLGRIND_DUMP_STATS_AT("frames");
  CALLGRIND_STOP_INSTRUMENTATION;
}

int CountInstructions(std::string_view scene, int frames) {
  if (scene == "BossAndFlock" || scene == "BulletStorm") {
    bench::BenchBattle battle(scene == "BossAndFlock" ? bench::BossAndFlock() : bench::BulletStorm());
    CountFrames(battle, frames);
  } else if (scene == "LevelFrame") {
    RecordedLevel level;
    CALLGRIND_START_INSTRUMENTATION;
    CALLGRIND_ZERO_STATS;
    const int played = level.Play();
    CALLGRIND_DUMP_STATS_AT("frames");
    CALLGRIND_STOP_INSTRUMENTATION;
    std::printf("frames %d\n", played);
  } else if (scene.starts_with("PerLiveObject/")) {
    ShotField field(std::atoi(scene.substr(14).data()));
    CountFrames(field, frames);
  } else {
    std::fprintf(stderr, "no scene named '%.*s' (BossAndFlock, BulletStorm, PerLiveObject/N, LevelFrame)\n", int(scene.size()),
                 scene.data());
    return 2;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], "--instructions") == 0) return CountInstructions(argv[2], std::atoi(argv[3]));
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
