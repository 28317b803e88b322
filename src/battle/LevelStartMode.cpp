#include "battle/LevelStartMode.h"

#include "shared/TrackingSceneController.h"

static const qv::RegisterComponent<LevelStartMode> registered("LevelStartMode");

void LevelStartMode::Awake() {
  auto* tracker = TrackingSceneController::Instance();
  if (tracker && tracker->gameState == GameState::HomeScene) tracker->gameState = gameState;
}
