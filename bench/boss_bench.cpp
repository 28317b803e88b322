// The simulation cost of one boss-fight frame (time per iteration): a boss firing two overlapping
// long sweeps, rings and straight drops while the ship, at gun style 1 level 12, fires at it.
// Content comes from the game's own templates; nothing is drawn. The ship's collider is off so no
// bullet ends the run, and the boss cannot be killed, so the fight holds its steady state.
#include <benchmark/benchmark.h>

#include "bosses/BossShot.h"
#include "enemies/MoveEnemy.h"
#include "platform/content/Content.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/physics/CircleCollider2D.h"
#include "player/Player.h"

using qv::GameObject;
using qv::Vector3;

namespace {

constexpr float kFrame = 1 / 60.f;

GameObject* Template(const char* name) { return qv::TemplateStore::Get().Load(name); }

class BossFight {
 public:
  BossFight() {
    qv::Engine::Reset();
    qv::InstallContentLoader();
    qv::Random::InitState(7);
    qv::SceneManager::LoadNow("Battle");
    BuildShip();
    BuildBoss();
    for (int i = 0; i < 300; ++i) qv::Engine::Step(kFrame);  // sweeps overlapping, bullets in flight
  }
  ~BossFight() { qv::Engine::Reset(); }

  static int Count(std::string_view name) {
    int n = 0;
    for (GameObject* root : qv::Scene::Current().RootObjects()) n += root->name() == name;
    return n;
  }

 private:
  static void BuildShip() {
    GameObject* root = qv::Instantiate(Template("ship"), Vector3{0.4f, -3, 0});
    GameObject* ship = root->transform()->Find("Player")->gameObject();
    ship->GetComponent<qv::Collider2D>()->SetEnabled(false);
    ship->GetComponent<Player>()->valuegun = 12;
  }

  // No sequencer: each gun starts its next run as soon as one ends, so the volleys never pause.
  static void BuildBoss() {
    GameObject* body = GameObject::Create("BossBody");
    body->SetTag("boss");
    body->transform()->SetPosition({0, 2.5f, 0});
    body->AddComponent<qv::CircleCollider2D>()->radius = 1.1f;
    auto* enemy = body->AddComponent<MoveEnemy>();
    enemy->Heath = 1 << 30;
    enemy->waypoints = {body, body};
    GameObject* level = GameObject::Create("GunLevel");
    level->SetActive(false);
    struct Gun {
      int pattern;
      float fireRate;
      int totalBullet;
    };
    // Two long sweeps 0.8 s apart overlap; rings of 27 and drops with rings of 18 go between.
    for (Gun g : {Gun{3, 0.8f, 2}, Gun{8, 0.5f, 3}, Gun{5, 0.7f, 3}}) {
      auto* gun = level->AddComponent<BossShot>();
      gun->valueStypeGun = g.pattern;
      gun->fireRate = g.fireRate;
      gun->totalBullet = g.totalBullet;
      gun->speedBullet = 4;
      gun->bulletPrefab = Template("boss_bullet");
      gun->Boss = body;
    }
    level->SetActive(true);
  }
};

void BM_BossFightFrame(benchmark::State& state) {
  BossFight fight;
  for (auto _ : state) qv::Engine::Step(kFrame);
  state.counters["boss_bullets"] = BossFight::Count("boss_bullet");
  state.counters["player_bullets"] = BossFight::Count("bullet_s1");
}

BENCHMARK(BM_BossFightFrame)->Unit(benchmark::kMillisecond)->MinTime(3);

}  // namespace

BENCHMARK_MAIN();
