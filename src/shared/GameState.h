#pragma once

// The play mode the mode tracker holds.
enum class GameState : int {
  HomeScene = 0,
  AdventureScene = 1,
  EndlessScene = 2,
  BeforeStart = 3,
  SettingPopup = 4,
};
