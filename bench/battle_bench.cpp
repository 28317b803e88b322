// The simulation cost of one battle frame (time per iteration): 60 chickens parked in formation
// under a swaying flock holder that drops eggs, the ship at gun style 1, level 12, firing every
// frame, and 1 000 eggs falling at their usual speeds (those that leave the field are replaced at
// the top). Content comes from the game's own templates; nothing is drawn.
//
// Two cases: the content as it stands, where every collider touches every other one, and the
// same battle with a physics layer table (ship, player bullets, enemies, enemy bullets), so that
// only pairs that some contact rule cares about are tested.
#include <benchmark/benchmark.h>

#include <utility>
#include <vector>

#include "battle/GameManagerBehavior.h"
#include "enemies/BulletEnemy.h"
#include "enemies/MoveEnemy.h"
#include "enemies/RandomBulletEnemy.h"
#include "platform/anim/Animator.h"
#include "platform/content/Content.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Physics2D.h"
#include "player/GunShotStype1.h"
#include "player/Player.h"
#include "pool/ObjectPool.h"

using qv::GameObject;
using qv::Ref;
using qv::Vector3;

namespace {

constexpr int kChickens = 60;
constexpr int kEggs = 1000;
constexpr float kFrame = 1 / 60.f;

GameObject* Template(const char* name) { return qv::TemplateStore::Get().Load(name); }

class Battle {
 public:
  explicit Battle(bool layered) {
    qv::Engine::Reset();
    qv::InstallContentLoader();
    qv::Random::InitState(7);
    if (layered) UseLayers();
    qv::SceneManager::LoadNow("Battle");
    BuildFormation();
    BuildShip();
    for (const char* name : {"egg1", "egg2", "egg3"}) eggTemplates_.push_back(Template(name));
    eggs_.reserve(kEggs);
    while (eggs_.size() < kEggs) eggs_.emplace_back(Egg(qv::Random::Range(-5.0f, 5.0f)));
    for (int i = 0; i < 60; ++i) Step();  // every Start done, the first volleys out
  }
  ~Battle() { qv::Engine::Reset(); }

  // One frame, with the eggs that left the field replaced at the top.
  void Step() {
    qv::Engine::Step(kFrame);
    for (Ref<GameObject>& egg : eggs_)
      if (!egg) egg = Egg(qv::Random::Range(4.0f, 5.0f));
  }

  int playerBullets() const {
    int n = 0;
    for (GameObject* root : qv::Scene::Current().RootObjects()) n += root->name().starts_with("bullet_s1");
    return n;
  }
  bool runOver() const { return GameObject::Find("GameManager")->GetComponent<GameManagerBehavior>()->gameOver; }

 private:
  static constexpr int kShip = 8, kPlayerBullets = 9, kEnemies = 10, kEnemyBullets = 11;

  static void UseLayers() {
    const std::pair<const char*, int> layers[] = {{"bullet_s1", kPlayerBullets}, {"chicken_red", kEnemies},
                                                  {"egg1", kEnemyBullets},       {"egg2", kEnemyBullets},
                                                  {"egg3", kEnemyBullets}};
    for (auto [name, layer] : layers) Template(name)->SetLayer(layer);
    Template("ship")->transform()->Find("Player")->gameObject()->SetLayer(kShip);
    const std::pair<int, int> apart[] = {{kPlayerBullets, kPlayerBullets}, {kPlayerBullets, kEnemyBullets},
                                         {kEnemies, kEnemies},             {kEnemies, kEnemyBullets},
                                         {kEnemyBullets, kEnemyBullets}};
    for (auto [a, b] : apart) qv::Physics2D::IgnoreLayerCollision(a, b);
  }

  // Six rows of ten that no bullet can kill, so the formation stays whole for the whole run.
  static void BuildFormation() {
    GameObject* holder = GameObject::Create("ChickenHouse");
    holder->SetActive(false);
    holder->AddComponent<qv::Animator>()->controller = qv::AnimatorController::Find("ChickenHouse");
    auto* fire = holder->AddComponent<RandomBulletEnemy>();
    for (const char* egg : {"egg1", "egg2", "egg3"}) fire->bulletPrefab.push_back(Template(egg));
    fire->timeSpawnBullet = 0.2f;
    fire->rateSpawn = 100;
    fire->minSpeedBullet = 2;
    fire->maxSpeedBullet = 3.5f;
    fire->begin = true;
    holder->SetActive(true);
    GameObject* chicken = Template("chicken_red");
    for (int i = 0; i < kChickens; ++i) {
      GameObject* slot = GameObject::Create("Slot");
      slot->transform()->SetPosition({-2.25f + 0.5f * (i % 10), 1.5f + 0.5f * (i / 10), 0});
      GameObject* body = ObjectPool::Spawn(chicken, slot->transform()->position());
      auto* enemy = body->GetComponent<MoveEnemy>();
      enemy->Heath = 1 << 30;
      enemy->waypoints = {slot, slot};
      enemy->lastSpawnChicken = i == kChickens - 1;  // parks at once and starts the holder's sway
      body->transform()->SetParent(holder->transform(), true);
    }
  }

  // Style 1, level 12, a volley every frame. Its collider is off so that no egg ends the run.
  static void BuildShip() {
    GameObject* root = qv::Instantiate(Template("ship"), Vector3{0, -3, 0});
    GameObject* ship = root->transform()->Find("Player")->gameObject();
    ship->GetComponent<qv::Collider2D>()->SetEnabled(false);
    ship->GetComponent<Player>()->valuegun = 12;
    ship->GetComponentInChildren<GunShotStype1>()->fireRate = 0;
  }

  GameObject* Egg(float y) {
    const Vector3 at{qv::Random::Range(-2.6f, 2.6f), y, 1};
    GameObject* egg = ObjectPool::Spawn(eggTemplates_[qv::Random::Range(0, 3)], at);
    auto* b = egg->GetComponent<BulletEnemy>();
    b->speed = qv::Random::Range(2.0f, 3.5f);
    b->startPosition = at;
    b->targetPosition = at + Vector3{0, -10.5f, 0};
    return egg;
  }

  std::vector<GameObject*> eggTemplates_;
  std::vector<Ref<GameObject>> eggs_;
};

void BM_BattleFrame(benchmark::State& state, bool layered) {
  Battle battle(layered);
  for (auto _ : state) battle.Step();
  state.counters["player_bullets"] = battle.playerBullets();
  state.counters["run_over"] = battle.runOver();
}

BENCHMARK_CAPTURE(BM_BattleFrame, content_as_is, false)->Unit(benchmark::kMillisecond)->MinTime(3);
BENCHMARK_CAPTURE(BM_BattleFrame, layer_table, true)->Unit(benchmark::kMillisecond)->MinTime(3);

}  // namespace

BENCHMARK_MAIN();
