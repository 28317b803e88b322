// The cost of one frame per object with a collider: objects at rest with a trivial Update, and
// objects that move every frame (like bullets, on a layer that ignores itself).

#include <benchmark/benchmark.h>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/Physics2D.h"

namespace {

struct Ticker : qv::Component {
  int ticks = 0;
  void Update() override { ++ticks; }
};

// Falls down the portrait playfield (10 units high) and comes back in at the top.
struct Faller : qv::Component {
  void Update() override {
    qv::Vector3 p = transform()->localPosition();
    p.y -= 3.0f / 60;
    if (p.y < -5) p.y += 10;
    transform()->SetLocalPosition(p);
  }
};

constexpr float kFrame = 1 / 60.f;
constexpr int kBulletLayer = 8;

void PerObject(benchmark::State& state, int n) {
  state.counters["per_object"] =
      benchmark::Counter(n, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_CollidersAtRest(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  qv::Engine::Reset();
  for (int i = 0; i < n; ++i) {
    auto* go = qv::GameObject::Create("Object");
    go->transform()->SetPosition({(i % 64) * 0.25f - 8, (i / 64) * 0.25f - 8});
    go->AddComponent<qv::CircleCollider2D>()->radius = 0.1f;
    go->AddComponent<Ticker>();
  }
  for (int i = 0; i < 60; ++i) qv::Engine::Step(kFrame);
  for (auto _ : state) qv::Engine::Step(kFrame);
  PerObject(state, n);
  qv::Engine::Reset();
}

void BM_MovingColliders(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  qv::Engine::Reset();
  qv::Random::InitState(1);
  qv::Physics2D::IgnoreLayerCollision(kBulletLayer, kBulletLayer);
  for (int i = 0; i < n; ++i) {
    auto* go = qv::GameObject::Create("Bullet");
    go->SetLayer(kBulletLayer);
    go->transform()->SetPosition({qv::Random::Range(-2.8f, 2.8f), qv::Random::Range(-5.0f, 5.0f)});
    go->AddComponent<qv::CircleCollider2D>()->radius = 0.08f;
    go->AddComponent<Faller>();
  }
  for (int i = 0; i < 60; ++i) qv::Engine::Step(kFrame);
  for (auto _ : state) qv::Engine::Step(kFrame);
  PerObject(state, n);
  qv::Engine::Reset();
}

BENCHMARK(BM_CollidersAtRest)->Arg(500)->Arg(1000)->Arg(2000)->Arg(4000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MovingColliders)->Arg(500)->Arg(1000)->Arg(2000)->Arg(4000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
