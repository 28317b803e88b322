#pragma once

namespace qv {

// A full-screen ad on screen covers the game as an ad on a phone covers the app: scaled time holds
// still and the game's sound goes down, until the last ad on screen has closed. The time scale is
// never written, so the game goes on at whatever scale its own rules last set (the pause panel's
// 0, a lifted finger's 0.5, a new scene's 1).
class AdCover {
 public:
  // The listener's volume while covered: the music goes on, a good way down.
  static constexpr float kDuckedVolume = 0.25f;

  static void Add();
  static void Remove();
  static bool covered();
};

}  // namespace qv
