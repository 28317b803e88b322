#pragma once

#include "battle/GameManagerBehavior.h"
#include "platform/core/GameObject.h"

// Drag control for an object that moves itself (rather than a parent) under the finger.
class MovePlayer : public qv::Component {
 public:
  qv::Ref<GameManagerBehavior> gameManager;

  void Awake() override;
  void OnMouseDrag() override;
};
