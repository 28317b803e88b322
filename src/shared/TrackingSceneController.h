#pragma once

#include "platform/core/GameObject.h"
#include "shared/GameState.h"

// Remembers whether the player is in the menus, a numbered level or endless mode; lives across
// scene changes.
class TrackingSceneController : public qv::Component {
 public:
  static qv::Ref<TrackingSceneController> THIS;
  static TrackingSceneController* Instance() { return THIS.get(); }

  GameState gameState = GameState::HomeScene;

  void Awake() override;

  static void Fields(qv::FieldList<TrackingSceneController, qv::Component>& f) {
    f.Add("gameState", &TrackingSceneController::gameState);
  }
};
