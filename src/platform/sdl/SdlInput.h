#pragma once

#include <SDL.h>

#include "platform/sdl/PlayArea.h"

namespace qv {

// Passes the window's events on to InputEvents as the game's one finger, back key and focus: the
// left mouse button or the first finger to touch (others are ignored until it lifts), Escape and
// the phone's back key, focus lost and gained. Positions become play-area pixels from the bottom.
class SdlInput {
 public:
  // `windowWidth` and `windowHeight` are in window points, as mouse positions are.
  void Handle(const SDL_Event& e, const PlayArea& area, float pixelsPerPoint, int windowWidth, int windowHeight);
  // After the frame the events went to. Focus that came back among the same events it went with
  // (a browser tab gets no frames while hidden, so both come at once on its return) is given back
  // only now, so the game has seen one frame without it.
  void EndFrame();

 private:
  void LoseFocus();
  void GainFocus();

  bool fingerDown_ = false;
  SDL_FingerID finger_ = 0;
  bool lostThisFrame_ = false;
  bool regainAfterFrame_ = false;
};

}  // namespace qv
