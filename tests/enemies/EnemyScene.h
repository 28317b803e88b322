#pragma once

// The ship's battle (ShipScene) with what enemies need besides: the music playing, the effect
// player's death clips, an explosion template, and helpers for path points and enemy bodies.

#include <string>
#include <vector>

#include "enemies/MoveEnemy.h"
#include "menus/DecoInMain.h"
#include "player/ShipScene.h"
#include "shared/Music.h"

class EnemyScene : public ShipScene {
 protected:
  void SetUp() override {
    ShipScene::SetUp();
    DecoInMain::CheckVibrate = 1;
  }
  void TearDown() override {
    ShipScene::TearDown();
    DecoInMain::CheckVibrate = 1;
  }

  // The music player comes first, so the manager starts the battle music on its activation.
  void Build() {
    qv::GameObject* musicObject = qv::GameObject::Create("Music");
    musicObject->AddComponent<qv::AudioSource>();
    auto* music = musicObject->AddComponent<Music>();
    for (int i = 0; i < 6; ++i) music->music.push_back(qv::AudioClip::Find("Music" + std::to_string(i)));
    BuildBattle();
    for (int i = 3; i <= 5; ++i) fx->PlayerDie.push_back(qv::AudioClip::Find("PlayerDie" + std::to_string(i)));
    explosion = qv::TemplateStore::Get().CreateRoot("Explosion");
    BuildShip();
    Frames(3);
  }

  static qv::GameObject* Point(float x, float y, float z = 0) {
    qv::GameObject* p = qv::GameObject::Create("Point");
    p->transform()->SetPosition({x, y, z});
    return p;
  }

  // An enemy body on `path`; with `touches` it has a trigger collider that can meet the ship.
  MoveEnemy* Enemy(std::vector<qv::Ref<qv::GameObject>> path, float speed, bool touches = false,
                   const std::string& tag = "enemy") {
    qv::GameObject* go = qv::GameObject::Create("Chicken");
    go->SetTag(tag);
    go->SetActive(false);  // fields first, as a spawn from a template has them
    if (touches) go->AddComponent<qv::CircleCollider2D>()->radius = 0.3f;
    auto* enemy = go->AddComponent<MoveEnemy>();
    enemy->waypoints = std::move(path);
    enemy->speed = speed;
    enemy->EF_PlayerDie = explosion;
    go->SetActive(true);
    return enemy;
  }

  // The ship's collider object, where it dies.
  qv::Vector3 ShipPosition() const { return ship->transform()->position(); }

  static int Vibrations() { return qv::AudioRecorder::Instance().vibrations(); }
  static int Stops(const std::string& clip) { return qv::AudioRecorder::Instance().Count(qv::AudioEventKind::Stop, clip); }

  qv::GameObject* explosion = nullptr;
};
