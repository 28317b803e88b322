#pragma once

#include <memory>

#include "shared/FXSound.h"
#include "shared/TrackingSceneController.h"

// The click every menu button makes: ButtonClick once on the effect player's one-shot channel.
inline void PlayButtonClick() {
  FXSound* fx = FXSound::THIS.get();
  if (fx && fx->fxSound) fx->fxSound->PlayOneShot(fx->ButtonClick);
}

// Writes the play mode on the live mode tracker, when there is one.
inline void SetGameState(GameState state) {
  if (auto* tracker = TrackingSceneController::Instance()) tracker->gameState = state;
}

// Plays one of the effect player's clips once, when the player is there.
inline void PlayRewardSound(FXSound::Clip FXSound::*clip) {
  FXSound* fx = FXSound::THIS.get();
  if (fx && fx->fxSound) fx->fxSound->PlayOneShot(fx->*clip);
}

// Selects one of the effect player's clips on its shared effects channel and plays it. The wheel's
// buttons and results choose their sound; the channel outlives the menu scene, so the panel's
// controls cannot reach it to play it themselves.
inline void SelectEffect(std::shared_ptr<qv::AudioClip> FXSound::*clip) {
  FXSound* fx = FXSound::THIS.get();
  if (!fx || !fx->fxSound) return;
  fx->fxSound->SetClip(fx->*clip);
  fx->fxSound->Play();
}
