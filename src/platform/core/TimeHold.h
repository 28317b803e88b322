#pragma once

namespace qv {

// While held (a full-screen ad covers the game), scaled time stands still whatever the time scale
// says. The scale itself is left alone, so the game finds its own value when time goes on again.
// A hold takes effect from the next frame: the frame in which an ad opens plays to its end as it
// began, so a run in which no frame is covered plays exactly as one without ads.
class TimeHold {
 public:
  static bool held() { return held_; }
  static void Set(bool held) { held_ = held; }
  // The frame loop, as a frame begins.
  static void BeginFrame() { frameHeld_ = held_; }
  // The frame running now was begun under a hold.
  static bool frameHeld() { return frameHeld_; }

 private:
  static inline bool held_ = false;
  static inline bool frameHeld_ = false;
};

}  // namespace qv
