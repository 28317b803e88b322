#pragma once

// A firing range for the guns, built in code: the battle manager, the ship at a known position
// with its gun level, and bullet templates whose copies note themselves in the order they are made.
// Volleys are written as the gun tables write them ("S(0.08, 0.6), A(1.1, 0.6, 0)") and read into
// the start, target and rotation each bullet must get.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>
#include <vector>

#include "battle/GameManagerBehavior.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "player/BulletBehavior.h"
#include "player/Player.h"
#include "support/EngineTest.h"
#include "support/TempStore.h"

// Notes every copy of a bullet template as it is made.
struct VolleyLog : qv::Component {
  static std::vector<qv::Ref<qv::GameObject>>& Made() {
    static std::vector<qv::Ref<qv::GameObject>> made;
    return made;
  }
  void Awake() override { Made().emplace_back(gameObject()); }
};

// One bullet as the tables describe it.
struct Shot {
  std::string kind;  // S, A, C or A3
  std::vector<float> args;
};

// "S(0.08, 0.6), A(−1.1, 0.6, 0)" → shots; the tables' minus sign is U+2212.
inline std::vector<Shot> ParseVolley(std::string text) {
  for (size_t at; (at = text.find("\u2212")) != std::string::npos;) text.replace(at, 3, "-");
  std::vector<Shot> shots;
  size_t pos = 0;
  while ((pos = text.find_first_not_of(" ,", pos)) != std::string::npos) {
    const size_t open = text.find('(', pos);
    const size_t close = text.find(')', open);
    Shot shot{text.substr(pos, open - pos), {}};
    std::string inner = text.substr(open + 1, close - open - 1);
    for (size_t i = 0; i < inner.size();) {
      size_t used = 0;
      shot.args.push_back(std::stof(inner.substr(i), &used));
      i += used;
      i = inner.find_first_not_of(" ,", i);
      if (i == std::string::npos) break;
    }
    shots.push_back(shot);
    pos = close + 1;
  }
  return shots;
}

// θ − 90 for a flight from start to target, in degrees.
inline double ExpectedTurn(qv::Vector3 start, qv::Vector3 target) {
  return std::atan2(double{target.y} - start.y, double{target.x} - start.x) * 180.0 / std::numbers::pi - 90.0;
}

class GunRange : public EngineTest {
 protected:
  static constexpr float X = 0.7f, Y = -3.1f;  // where the ship stands

  void SetUp() override {
    EngineTest::SetUp();
    VolleyLog::Made().clear();
    qv::GameObject* managerObject = qv::GameObject::Create("GameManager");
    gm = managerObject->AddComponent<GameManagerBehavior>();
    qv::GameObject* root = qv::GameObject::Create("PlayerRoot");
    root->transform()->SetPosition({X, Y, 0});
    shipObject = qv::GameObject::Create("Player", root->transform());
    shipObject->transform()->SetLocalPosition({0, 0, -2});
    ship = shipObject->AddComponent<Player>();
  }
  void TearDown() override {
    EngineTest::TearDown();
    VolleyLog::Made().clear();
  }

  static qv::GameObject* BulletTemplate(const std::string& name) {
    qv::GameObject* go = qv::TemplateStore::Get().CreateRoot(name);
    go->AddComponent<BulletBehavior>();
    go->AddComponent<VolleyLog>();
    return go;
  }

  // A hidden gun object under the ship; the test sets the fields and shows it.
  template <class Gun>
  Gun* MakeGun() {
    qv::GameObject* go = qv::GameObject::Create("Gun", shipObject->transform());
    go->SetActive(false);
    Gun* gun = go->AddComponent<Gun>();
    gun->Player = shipObject;
    return gun;
  }

  static std::vector<qv::Ref<qv::GameObject>>& Made() { return VolleyLog::Made(); }

  // The bullets made so far against the expected volley: one each, in order, start (where it was
  // spawned, too), target and rotation.
  static void ExpectVolley(const std::vector<Shot>& shots, const std::vector<qv::Vector3>& starts,
                           const std::vector<qv::Vector3>& targets, const std::vector<bool>& turned) {
    ASSERT_EQ(Made().size(), shots.size());
    for (size_t i = 0; i < shots.size(); ++i) {
      SCOPED_TRACE("bullet " + std::to_string(i) + " " + shots[i].kind);
      qv::GameObject* bullet = Made()[i].get();
      ASSERT_NE(bullet, nullptr);
      const auto* flight = bullet->GetComponent<BulletBehavior>();
      const qv::Vector3 at = bullet->transform()->position();
      EXPECT_NEAR(flight->startPosition.x, starts[i].x, 1e-4f);
      EXPECT_NEAR(flight->startPosition.y, starts[i].y, 1e-4f);
      EXPECT_EQ(flight->startPosition.z, 0.0f);
      EXPECT_NEAR(at.x, starts[i].x, 1e-4f);
      EXPECT_NEAR(at.y, starts[i].y, 1e-4f);
      EXPECT_NEAR(flight->targetPosition.x, targets[i].x, 1e-4f);
      EXPECT_NEAR(flight->targetPosition.y, targets[i].y, 1e-4f);
      EXPECT_EQ(flight->targetPosition.z, 0.0f);
      const double rotation = turned[i] ? ExpectedTurn(starts[i], targets[i]) : 0.0;
      EXPECT_NEAR(bullet->transform()->rotation(), rotation, 0.01);
    }
  }

  GameManagerBehavior* gm = nullptr;
  qv::GameObject* shipObject = nullptr;
  Player* ship = nullptr;
  TempStore store{"guns"};
};
