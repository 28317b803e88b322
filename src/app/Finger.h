#pragma once

#include <deque>

#include "platform/core/GameObject.h"
#include "platform/core/Math.h"

// What the autopilot's finger does on the menus over the coming frames, one step before each
// frame: it goes down, moves, rests or lifts. Headless runs step the engine until the steps are
// done; the window's loop takes one step per frame.
class FingerMoves {
 public:
  // Down on the point, up there on the next frame.
  void Tap(qv::Vector2 screen);
  // Down on `from`, over `frames` frames to `to`, held still a few frames (so a scroll view does
  // not glide on), then up.
  void Drag(qv::Vector2 from, qv::Vector2 to, int frames);
  // Applies the next step; false when there is none left.
  bool Next();
  bool busy() const { return !steps_.empty(); }
  // Forgets what is planned and lifts the finger if it is down.
  void Clear();

 private:
  enum class Kind { Down, Move, Rest, Up };
  struct Step {
    Kind kind;
    qv::Vector2 at;
  };
  std::deque<Step> steps_;
  bool down_ = false;
};

// The button can be pressed: active, with a Button that takes presses.
bool Usable(const qv::GameObject* button);
// The centre of a user-interface object on the screen (play-area pixels from the bottom left).
qv::Vector2 ScreenCentre(const qv::GameObject& object);
// True when the point is on the screen, clear of its outer eighth at the top and the bottom (where
// the map's bars sit).
bool WellInView(qv::Vector2 screen);
// The drag that brings a user-interface object of a scroll view towards the middle of the screen.
void DragTowardsMiddle(FingerMoves& finger, const qv::GameObject& object);
