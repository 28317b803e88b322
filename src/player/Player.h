#pragma once

#include <vector>

#include "battle/GameManagerBehavior.h"
#include "platform/core/GameObject.h"

// The ship: gun style and level, the power bullet, the shield bought before play, the lucky
// clover's coin shower, the slow motion while the finger is lifted, and the drag that moves the
// ship's root. Lives on the object named and tagged "Player", child of the ship's root.
class Player : public qv::Component {
 public:
  qv::Ref<qv::GameObject> EF_TakeItem;
  qv::Ref<qv::GameObject> CoinPrefab;
  qv::Ref<qv::GameObject> CoinPrefabEffect;
  int numberStypeLast = 0;  // the entry of StypeGun that is shown
  int valuegun = 1;         // the level the guns fire at, 1..12
  std::vector<qv::Ref<qv::GameObject>> StypeGun;
  static qv::Ref<Player> instance;
  qv::Ref<GameManagerBehavior> gameManager;
  qv::Ref<qv::GameObject> FlyPower;  // shown while the power bullet lasts
  qv::Ref<qv::GameObject> SaveZone;  // the shield picture
  bool saveZone = false;             // the next hit is absorbed
  bool Power = false;                // the power bullet is on
  float timePower = 6.0f;
  qv::Ref<qv::GameObject> PauseObj;  // the overlay shown while the finger is lifted

  void ChangeStypeGun(int numberStypeNew);
  void UplevelGun();
  void TakePowerBullet();
  void HoldPlayer();
  void RealeashPlayer();

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnMouseDrag() override;
  void OnTriggerEnter2D(qv::Collider2D& other) override;

  static void Fields(qv::FieldList<Player, qv::Component>& f);

  // The drag of both drag controls: `moved` jumps to (x, y, -2) under touch 0, then under the
  // pointer, each time only while the run is on. No offset and no bounds.
  static void FollowFinger(qv::Transform& moved, const qv::Ref<GameManagerBehavior>& gameManager);

 private:
  qv::Routine RandomMoreCoin(qv::Ref<qv::GameObject> clover);
  qv::Routine After(float seconds, void (Player::*step)());
};
