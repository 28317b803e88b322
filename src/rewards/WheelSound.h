#pragma once

#include <memory>

#include "menus/FXSound.h"

// Selects one of the effect player's clips on its shared effects channel and plays it. The wheel's
// buttons and results choose their sound; the channel outlives the menu scene, so the panel's
// controls cannot reach it to play it themselves.
inline void SelectEffect(std::shared_ptr<qv::AudioClip> FXSound::*clip) {
  FXSound* fx = FXSound::THIS.get();
  if (!fx || !fx->fxSound) return;
  fx->fxSound->SetClip(fx->*clip);
  fx->fxSound->Play();
}
