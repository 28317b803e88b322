/*
 * Swaps a HomeScene mode for the scene's own gameState as the component wakes.
 */
#include "battle/LevelStartMode.h"

#include "shared/TrackingSceneController.h"

static const qv::RegisterComponent<LevelStartMode> registered("LevelStartMode");

void LevelStartMode::Awake() {
  if (TrackingSceneController::Mode() == GameState::HomeScene) TrackingSceneController::SetMode(gameState);
}
