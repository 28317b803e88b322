#pragma once

// The battles the frame benchmarks measure, built from the game's own templates and the battle
// scene (its layer table included); nothing is drawn. The ship, at gun style 1 level 12, fires at
// its usual rate; its own collider is off so no shot ends the run, and a bare hull on the ship's
// layer takes the hits instead, so the contacts a ship makes are still found and delivered. No
// enemy can be killed, so the battle holds its steady state. Eggs dropped at random places keep the
// number of live bullets at the figure asked for: one that leaves the field comes back at the top.

#include <string_view>
#include <vector>

#include "bosses/BossShot.h"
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
#include "platform/physics/CircleCollider2D.h"
#include "platform/services/Services.h"
#include "player/Player.h"
#include "pool/ObjectPool.h"

namespace bench {

constexpr float kFrame = 1 / 60.f;

struct BattleSetup {
  bool boss = false;       // two overlapping long sweeps, rings of 27, drops with rings of 18
  int chickens = 0;        // in rows of ten under a swaying holder that drops eggs
  int bullets = 0;         // live bullets kept in play by extra eggs
  bool countShots = true;  // the ship's shots count among `bullets` (else only the enemies')
};

class BenchBattle {
 public:
  explicit BenchBattle(const BattleSetup& setup) {
    qv::Engine::Reset();
    qv::InstallContentLoader();
    qv::InstallScriptedServices();
    qv::Random::InitState(7);
    qv::SceneManager::LoadNow("Battle");
    BuildShip();
    if (setup.chickens > 0) BuildFormation(setup.chickens);
    if (setup.boss) BuildBoss();
    for (const char* name : {"egg1", "egg2", "egg3"}) eggTemplates_.push_back(Template(name));
    for (int i = 0; i < 300; ++i) qv::Engine::Step(kFrame);  // volleys out, sweeps overlapping
    const int missing = setup.bullets - (EnemyBullets() + (setup.countShots ? ShipShots() : 0));
    for (int i = 0; i < missing; ++i) eggs_.emplace_back(Egg(qv::Random::Range(-5.0f, 5.0f)));
    for (int i = 0; i < 60; ++i) Step();
  }
  ~BenchBattle() { qv::Engine::Reset(); }
  BenchBattle(const BenchBattle&) = delete;
  BenchBattle& operator=(const BenchBattle&) = delete;

  void Step() {
    qv::Engine::Step(kFrame);
    for (qv::Ref<qv::GameObject>& egg : eggs_)
      if (!egg) egg = Egg(qv::Random::Range(4.0f, 5.0f));
  }

  static int EnemyBullets() { return Count("egg") + Count("boss_bullet"); }
  static int ShipShots() { return Count("bullet_s"); }

 private:
  static qv::GameObject* Template(const char* name) { return qv::TemplateStore::Get().Load(name); }

  static int Count(std::string_view prefix) {
    int n = 0;
    for (qv::GameObject* root : qv::Scene::Current().RootObjects())
      n += root->activeSelf() && root->name().starts_with(prefix);
    return n;
  }

  static void BuildShip() {
    qv::GameObject* root = qv::Instantiate(Template("ship"), qv::Vector3{0.4f, -3, 0});
    qv::GameObject* ship = root->transform()->Find("Player")->gameObject();
    ship->GetComponent<qv::Collider2D>()->SetEnabled(false);
    ship->GetComponent<Player>()->valuegun = 12;
    qv::GameObject* hull = qv::GameObject::Create("Hull", ship->transform());
    hull->SetLayer(ship->layer());
    hull->transform()->SetLocalPosition({0, 0, 0});
    hull->AddComponent<qv::CircleCollider2D>()->radius = 0.3f;
  }

  static void BuildFormation(int chickens) {
    qv::GameObject* holder = qv::GameObject::Create("ChickenHouse");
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
    qv::GameObject* chicken = Template("chicken_red");
    for (int i = 0; i < chickens; ++i) {
      qv::GameObject* slot = qv::GameObject::Create("Slot");
      slot->transform()->SetPosition({-2.25f + 0.5f * float(i % 10), 0.6f + 0.4f * float(i / 10), 0});
      qv::GameObject* body = ObjectPool::Spawn(chicken, slot->transform()->position());
      auto* enemy = body->GetComponent<MoveEnemy>();
      enemy->Heath = 1 << 30;
      enemy->waypoints = {slot, slot};
      enemy->lastSpawnChicken = i == chickens - 1;  // parks at once and starts the holder's sway
      body->transform()->SetParent(holder->transform(), true);
    }
  }

  // No sequencer: each gun starts its next run as soon as one ends, so the volleys never pause.
  static void BuildBoss() {
    qv::GameObject* body = qv::GameObject::Create("BossBody");
    body->SetTag("boss");
    body->SetLayer(Template("chicken_red")->layer());
    body->transform()->SetPosition({0, 4.2f, 0});
    body->AddComponent<qv::CircleCollider2D>()->radius = 1.1f;
    auto* enemy = body->AddComponent<MoveEnemy>();
    enemy->Heath = 1 << 30;
    enemy->waypoints = {body, body};
    qv::GameObject* level = qv::GameObject::Create("GunLevel");
    level->SetActive(false);
    struct Gun {
      int pattern;
      float fireRate;
      int totalBullet;
    };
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

  // Made fresh, not through the battle's pools: recycled at its end it is destroyed, so a null
  // reference says when to make the next one (a pooled egg could be in play again for the flock).
  qv::GameObject* Egg(float y) {
    const qv::Vector3 at{qv::Random::Range(-2.6f, 2.6f), y, 1};
    qv::GameObject* egg = qv::Instantiate(eggTemplates_[qv::Random::Range(0, 3)], at);
    auto* b = egg->GetComponent<BulletEnemy>();
    b->speed = qv::Random::Range(2.0f, 3.5f);
    b->startPosition = at;
    b->targetPosition = at + qv::Vector3{0, -10.5f, 0};
    return egg;
  }

  std::vector<qv::GameObject*> eggTemplates_;
  std::vector<qv::Ref<qv::GameObject>> eggs_;
};

// The two battles of the frame figures.
inline BattleSetup BossAndFlock() { return {.boss = true, .chickens = 60, .bullets = 2000, .countShots = true}; }
inline BattleSetup BulletStorm() { return {.boss = false, .chickens = 100, .bullets = 10000, .countShots = false}; }

}  // namespace bench
