#pragma once

namespace qv {

// What the player hears of the whole game: every source's voices are scaled by the listener's
// volume (1 as set, 0 silent). A full-screen ad lowers it while it covers the game.
class AudioListener {
 public:
  static float volume();
  // Clamped to 0..1; the voices that are sounding change at once.
  static void SetVolume(float volume);
};

}  // namespace qv
