#pragma once

#include "menus/FXSound.h"

// Plays one of the effect player's clips once, when the player is there.
inline void PlayRewardSound(FXSound::Clip FXSound::*clip) {
  FXSound* fx = FXSound::THIS.get();
  if (fx && fx->fxSound) fx->fxSound->PlayOneShot(fx->*clip);
}
