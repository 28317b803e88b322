#pragma once

// The battle as the ship and the pickups see it, built in code: the manager with its power label,
// the effect player with its clips, the camera, the ship under its root with three guns, the power
// marker, the shield picture and the lifted-finger overlay, the canvas with the good-luck banner at
// child 5 and the coin counter tagged "Finish".

#include <gtest/gtest.h>
#include <string>

#include "battle/GameManagerBehavior.h"
#include "menus/PlayScenes.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/headless/AudioRecorder.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Label.h"
#include "player/Player.h"
#include "shared/FXSound.h"
#include "shared/TrackingSceneController.h"
#include "support/EngineTest.h"
#include "support/TempStore.h"

class ShipScene : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    qv::Prefs::SetInt("Sound", 1);
    PlayScenes::CheckPaused = 0;
    GameManagerBehavior::CoinsEarn = 0;
  }
  void TearDown() override {
    EngineTest::TearDown();
    qv::Time::SetTimeScale(1);
    PlayScenes::CheckPaused = 0;
  }

  // Everything but the ship; BuildShip adds it (after a stored "BoughtItem", if a test sets one).
  void BuildBattle() {
    qv::GameObject* camera = qv::GameObject::Create("Main Camera");
    camera->SetTag("MainCamera");
    camera->transform()->SetPosition({0, 0, -10});
    camera->AddComponent<qv::Camera>();

    qv::GameObject::Create("Tracking")->AddComponent<TrackingSceneController>()->gameState =
        GameState::AdventureScene;

    qv::GameObject* fxObject = qv::GameObject::Create("FXSound");
    fxObject->SetActive(false);
    fxObject->AddComponent<qv::AudioSource>();
    fx = fxObject->AddComponent<FXSound>();
    fx->BonusTime = qv::AudioClip::Find("BonusTime");
    fx->PlayerGetItem = qv::AudioClip::Find("PlayerGetItem");
    for (int i = 1; i <= 5; ++i) fx->RandomCoins.push_back(qv::AudioClip::Find("RandomCoins" + std::to_string(i)));
    for (int i = 1; i <= 2; ++i) fx->coinPickup.push_back(qv::AudioClip::Find("coinPickup" + std::to_string(i)));
    fxObject->SetActive(true);

    canvas = qv::GameObject::Create("Canvas");
    for (int i = 0; i < 5; ++i) qv::GameObject::Create("Label" + std::to_string(i), canvas->transform());
    banner = qv::GameObject::Create("GoodLuck", canvas->transform());
    banner->SetActive(false);

    qv::GameObject* managerObject = qv::GameObject::Create("GameManager");
    managerObject->SetActive(false);
    gm = managerObject->AddComponent<GameManagerBehavior>();
    gm->scenesValue = 1;
    gm->powerText = qv::GameObject::Create("PowerText", canvas->transform())->AddComponent<qv::Label>();
    managerObject->SetActive(true);

    counter = qv::GameObject::Create("CoinCounter");
    counter->SetTag("Finish");
    counter->transform()->SetPosition({2, 4.5f, 0});
  }

  void BuildShip() {
    root = qv::GameObject::Create("PlayerRoot");
    root->transform()->SetPosition({0, -3, 0});
    qv::GameObject* shipObject = qv::GameObject::Create("Player", root->transform());
    shipObject->SetTag("Player");
    shipObject->transform()->SetLocalPosition({0, 0, -2});
    shipObject->SetActive(false);  // fields first, as a scene file sets them
    shipObject->AddComponent<qv::CircleCollider2D>()->radius = 0.4f;
    ship = shipObject->AddComponent<Player>();
    for (int i = 1; i <= 3; ++i) {
      qv::GameObject* gun = qv::GameObject::Create("Gun" + std::to_string(i), shipObject->transform());
      gun->SetActive(i == 1);
      ship->StypeGun.push_back(gun);
    }
    ship->numberStypeLast = 0;
    ship->valuegun = 1;
    qv::GameObject* marker = qv::GameObject::Create("FlyPower", shipObject->transform());
    marker->AddComponent<qv::SpriteRenderer>();
    marker->AddComponent<qv::Animator>()->controller = qv::AnimatorController::Find("FlyPower");
    qv::GameObject::Create("Glow", marker->transform())->SetActive(false);
    qv::GameObject::Create("Ring", marker->transform())->SetActive(false);
    marker->SetActive(false);
    ship->FlyPower = marker;
    ship->SaveZone = qv::GameObject::Create("SaveZone", shipObject->transform());
    ship->SaveZone->SetActive(false);
    ship->PauseObj = qv::GameObject::Create("PauseObj", shipObject->transform());
    ship->PauseObj->SetActive(false);
    shipObject->SetActive(true);
  }

  // Three frames, so a physics step has placed the ship's collider.
  void Build() {
    BuildBattle();
    BuildShip();
    Frames(3);
  }

  // A template (it never runs) with a circle collider, child 0 (a coin's trail) and, for coins and
  // clovers, a physics body without gravity.
  static qv::GameObject* Template(const std::string& name, const std::string& tag = "Untagged", bool body = true) {
    qv::GameObject* go = qv::TemplateStore::Get().CreateRoot(name);
    go->SetTag(tag);
    if (body) go->AddComponent<qv::Rigidbody2D>()->gravityScale = 0;
    go->AddComponent<qv::CircleCollider2D>()->radius = 0.2f;
    qv::TemplateStore::Get().CreateChild("Trail", go->transform());
    return go;
  }

  static int OneShots(const std::string& clip) {
    return qv::AudioRecorder::Instance().Count(qv::AudioEventKind::OneShot, clip);
  }
  static int OneShotsStartingWith(const std::string& prefix) {
    int n = 0;
    for (const qv::AudioEvent& e : qv::AudioRecorder::Instance().events())
      if (e.kind == qv::AudioEventKind::OneShot && e.clip.rfind(prefix, 0) == 0) ++n;
    return n;
  }

  GameManagerBehavior* gm = nullptr;
  FXSound* fx = nullptr;
  qv::GameObject* canvas = nullptr;
  qv::GameObject* banner = nullptr;
  qv::GameObject* counter = nullptr;
  qv::GameObject* root = nullptr;
  Player* ship = nullptr;
  TempStore store_{"ship"};
};
