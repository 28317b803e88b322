#pragma once

// A boss gun range built in code: a still boss body, the ship at a known place, a gun-level
// sequencer, and a boss bullet template whose copies note themselves in the order they are made.

#include <gtest/gtest.h>

#include <vector>

#include "bosses/BossShot.h"
#include "bosses/BulletBossControl.h"
#include "enemies/BulletEnemy.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "support/EngineTest.h"

// Notes every copy of the boss bullet as it is made.
struct BossBulletLog : qv::Component {
  static std::vector<qv::Ref<qv::GameObject>>& Made() {
    static std::vector<qv::Ref<qv::GameObject>> made;
    return made;
  }
  void Awake() override { Made().emplace_back(gameObject()); }
};

class BossRange : public EngineTest {
 public:
  static constexpr qv::Vector3 B{0.5f, 2.5f, 0};    // the boss body
  static constexpr qv::Vector3 P{-1.0f, -3.5f, -2};  // the ship
  static constexpr float kSpeed = 6;                 // the guns' speedBullet
  static constexpr float kTemplateSpeed = 4.5f;      // the bullet template's own speed

 protected:
  void SetUp() override {
    EngineTest::SetUp();
    BossBulletLog::Made().clear();
    boss = qv::GameObject::Create("BossBody");
    boss->transform()->SetPosition(B);
    ship = qv::GameObject::Create("Player");
    ship->transform()->SetPosition(P);
    controlObject = qv::GameObject::Create("GunControl");
    control = controlObject->AddComponent<BulletBossControl>();
    bullet = qv::TemplateStore::Get().CreateRoot("boss_bullet");
    bullet->AddComponent<BulletEnemy>()->speed = kTemplateSpeed;
    bullet->AddComponent<BossBulletLog>();
  }
  void TearDown() override {
    EngineTest::TearDown();
    BossBulletLog::Made().clear();
  }

  // A gun in a hidden gun level; the test sets its pattern and shows it.
  BossShot* MakeGun(int pattern, int totalBullet, float fireRate) {
    qv::GameObject* level = qv::GameObject::Create("GunLevel");
    level->SetActive(false);
    auto* gun = level->AddComponent<BossShot>();
    gun->valueStypeGun = pattern;
    gun->totalBullet = totalBullet;
    gun->fireRate = fireRate;
    gun->speedBullet = kSpeed;
    gun->bulletPrefab = bullet;
    gun->Boss = boss;
    gun->bulletBossControl = controlObject;
    return gun;
  }

  static std::vector<qv::Ref<qv::GameObject>>& Made() { return BossBulletLog::Made(); }

  qv::GameObject* boss = nullptr;
  qv::GameObject* ship = nullptr;
  qv::GameObject* controlObject = nullptr;
  BulletBossControl* control = nullptr;
  qv::GameObject* bullet = nullptr;
};
