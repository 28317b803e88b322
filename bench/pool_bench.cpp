// Spawn + Recycle pairs per second (items_per_second), for a template with a pool and for one
// without, whose copies are made fresh and destroyed at the end of the frame.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "pool/ObjectPool.h"

namespace {

// Stands in for a bullet's flight set-up, so every spawn runs a hook.
struct Flight : qv::Component {
  float speed = 0;
  void OnEnable() override { speed = 5; }
};

// A wave's worth of copies in play at once, then a frame so that destroys happen.
constexpr int kBatch = 100;

void SpawnRecycle(benchmark::State& state, bool pooled) {
  qv::Engine::Reset();
  qv::GameObject* prefab = qv::TemplateStore::Get().CreateRoot("Bullet");
  prefab->AddComponent<Flight>();
  if (pooled) ObjectPool::CreatePool(prefab, kBatch);
  std::vector<qv::GameObject*> live(kBatch);
  for (auto _ : state) {
    for (int i = 0; i < kBatch; ++i) live[i] = ObjectPool::Spawn(prefab, qv::Vector3(float(i) * 0.01f, 0));
    for (qv::GameObject* obj : live) ObjectPool::Recycle(obj);
    qv::Engine::Step(1 / 60.f);
  }
  state.SetItemsProcessed(state.iterations() * kBatch);
  qv::Engine::Reset();
}

BENCHMARK_CAPTURE(SpawnRecycle, pooled, true);
BENCHMARK_CAPTURE(SpawnRecycle, unpooled, false);

}  // namespace

BENCHMARK_MAIN();
