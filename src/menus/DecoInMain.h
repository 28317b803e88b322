#pragma once

// The main menu's decoration and its vibration switch.
class DecoInMain {
 public:
  // 1 = vibrate when the ship is hit; set to 1 at every start of the main menu and by its switch.
  // Not stored.
  static int CheckVibrate;
};
