/*
 * Keeps the first controller across scene loads as THIS and destroys the object of a later one
 * that wakes.
 */
#include "menus/TrackingSceneController.h"

qv::Ref<TrackingSceneController> TrackingSceneController::THIS;

static const qv::RegisterComponent<TrackingSceneController> registered("TrackingSceneController");

void TrackingSceneController::Awake() {
  if (!THIS) {
    THIS = this;
    qv::DontDestroyOnLoad(gameObject());
  } else if (THIS.get() != this) {
    qv::Destroy(gameObject());
  }
  gameState = GameState::HomeScene;
}
