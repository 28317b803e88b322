/*
 * Makes the first tracker the live one; a later copy resets only its own mode, so the live mode
 * survives a scene change.
 */
#include "shared/TrackingSceneController.h"

#include "shared/KeepFirst.h"

qv::Ref<TrackingSceneController> TrackingSceneController::THIS;

static const qv::RegisterComponent<TrackingSceneController> registered("TrackingSceneController");

void TrackingSceneController::Awake() {
  KeepFirst(THIS, this);
  gameState = GameState::HomeScene;
}
