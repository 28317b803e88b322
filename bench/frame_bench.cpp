// The simulation figures of one frame (time per iteration, nothing drawn):
// - BossAndFlock: a boss firing sweeps and rings, 60 chickens dropping eggs, the ship at level 12
//   firing, 2 000 live bullets in all;
// - BulletStorm: 10 000 live enemy bullets and 100 chickens;
// - PerLiveObject/N: N shots falling through 100 resting targets, each shot with a collider, a tag
//   look-up every frame and a routine that wakes every 0.1 s; per_object is the frame's cost per
//   shot, which stays flat as N grows unless some step of the frame is worse than linear.
//
// `frame_bench --instructions BossAndFlock|BulletStorm|PerLiveObject/N FRAMES`, run under
// `valgrind --tool=callgrind --instr-atstart=no`, counts the instructions of exactly FRAMES frames
// after the same set-up (bench/run divides by FRAMES).
#include <benchmark/benchmark.h>
#include <valgrind/callgrind.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "BenchBattle.h"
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
    for (int i = 0; i < shots; ++i) {
      auto* go = qv::GameObject::Create("Shot");
      go->SetLayer(kShotLayer);
      go->transform()->SetPosition({qv::Random::Range(-2.8f, 2.8f), qv::Random::Range(-5.0f, 5.0f)});
      go->AddComponent<qv::CircleCollider2D>()->radius = 0.08f;
      go->AddComponent<Shot>();
    }
    for (int i = 0; i < 60; ++i) Step();
  }
  ~ShotField() { qv::Engine::Reset(); }
  ShotField(const ShotField&) = delete;
  ShotField& operator=(const ShotField&) = delete;
  static void Step() { qv::Engine::Step(bench::kFrame); }
};

void BM_PerLiveObject(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  ShotField field(n);
  for (auto _ : state) field.Step();
  state.counters["per_object"] =
      benchmark::Counter(n, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

BENCHMARK(BM_BossAndFlockFrame)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_BulletStormFrame)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_PerLiveObject)->Arg(1000)->Arg(2000)->Arg(4000)->Arg(8000)->Arg(16000)->Unit(benchmark::kMicrosecond)->MinTime(1);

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
  } else if (scene.starts_with("PerLiveObject/")) {
    ShotField field(std::atoi(scene.substr(14).data()));
    CountFrames(field, frames);
  } else {
    std::fprintf(stderr, "no scene named '%.*s' (BossAndFlock, BulletStorm, PerLiveObject/N)\n", int(scene.size()),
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
