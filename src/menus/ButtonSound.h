#pragma once

#include "menus/FXSound.h"
#include "menus/TrackingSceneController.h"

// The click every menu button makes: ButtonClick once on the effect player's one-shot channel.
inline void PlayButtonClick() {
  FXSound* fx = FXSound::THIS.get();
  if (fx && fx->fxSound) fx->fxSound->PlayOneShot(fx->ButtonClick);
}

// Writes the play mode on the live mode tracker, when there is one.
inline void SetGameState(GameState state) {
  if (auto* tracker = TrackingSceneController::Instance()) tracker->gameState = state;
}
