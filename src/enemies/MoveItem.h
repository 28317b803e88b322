#pragma once

#include "platform/core/GameObject.h"

// A falling item: drifts from startPosition to targetPosition and, touched by the ship, changes its
// gun or power. Its flight is set up before its first frame, at each spawn (a pooled item starts
// again as a new one).
class MoveItem : public qv::Component {
 public:
  qv::Vector3 startPosition;
  qv::Vector3 targetPosition;
  float distance = 0;
  float startTime = 0;
  float speed = 0;
  int valueItem = 0;  // 0..2 gun styles, 3 one level up, 4 the power bullet, any other nothing
  qv::Ref<qv::GameObject> EF_TakeItem;

  void Start() override;
  void Update() override;
  void OnTriggerEnter2D(qv::Collider2D& other) override;

  static void Fields(qv::FieldList<MoveItem, qv::Component>& f);
};
