#pragma once

#include "platform/core/Time.h"

namespace qv {

// While held (a full-screen ad covers the game), scaled time stands still whatever the time scale
// says. The scale itself is left alone, so the game finds its own value when time goes on again.
class TimeHold {
 public:
  static bool held() { return held_; }
  static void Set(bool held) { held_ = held; }
  // The scale the frame runs at: the time scale, or 0 while held.
  static float RunningScale() { return held_ ? 0.0f : Time::timeScale(); }

 private:
  static inline bool held_ = false;
};

}  // namespace qv
