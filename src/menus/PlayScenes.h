#pragma once

// The pause button and pause panel of the play scenes.
class PlayScenes {
 public:
  // 1 while the pause panel is open; the ship reads it when the finger is lifted.
  static int CheckPaused;
};
