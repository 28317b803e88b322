#pragma once

#include "platform/core/GameObject.h"

namespace qv {
class CircleCollider2D;
}

// A coin: touched by the ship, it is counted once, flies towards the coin counter (the object
// tagged "Finish") and goes back to the pool `timeDelay` later. A `moveSpecial` coin flies to the
// counter by itself as soon as it appears and is never counted.
class CoinController : public qv::Component {
 public:
  bool moveSpecial = false;
  qv::Ref<qv::GameObject> EF_TakeItem;
  float timeDelay = 0.2f;
  qv::Ref<qv::GameObject> endCoinPositon;  // the coin counter, found at each activation

  void Awake() override;
  void OnEnable() override;
  void OnTriggerEnter2D(qv::Collider2D& other) override;

  static void Fields(qv::FieldList<CoinController, qv::Component>& f);

 private:
  qv::Routine Count();
  qv::Routine Fly();
  void ShowTrail(bool shown);

  qv::Ref<qv::CircleCollider2D> collider_;
};
