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

  // The live tracker's mode, HomeScene when there is no tracker.
  static GameState Mode() {
    const TrackingSceneController* tracker = Instance();
    return tracker ? tracker->gameState : GameState::HomeScene;
  }
  // Changes the live tracker's mode; nothing without a tracker.
  static void SetMode(GameState mode) {
    if (TrackingSceneController* tracker = Instance()) tracker->gameState = mode;
  }

  void Awake() override;

  static void Fields(qv::FieldList<TrackingSceneController, qv::Component>& f) {
    f.Add("gameState", &TrackingSceneController::gameState);
  }
};
