#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "battle/GameManagerBehavior.h"

// How one level went under the autopilot.
struct LevelResult {
  int level = 0;
  bool won = false;
  int score = 0;
  int time = 0;   // the run clock, seconds
  int coins = 0;  // coins picked up
  int frames = 0;
  double wallSeconds = 0;
};

// The end of a battle as the screen shows it (its victory or failure panel), and the run's figures.
class LevelWatch {
 public:
  // Watches the battle of the scene loaded now.
  explicit LevelWatch(int level);
  // True once a panel shows, or when the scene has no battle.
  bool Over();
  LevelResult Result(int frames) const;

 private:
  int level_;
  bool won_ = false;
  qv::Ref<GameManagerBehavior> manager_;
};

// Plays levels in a row with the autopilot, headless, and prints one line per level.
// A level that does not end within `limitSeconds` of game time counts as lost.
class AutoplayRun {
 public:
  AutoplayRun(uint64_t seed, float frameTime) : seed_(seed), frameTime_(frameTime) {}

  LevelResult PlayLevel(int level, double limitSeconds = 900);
  // Plays a loaded battle scene until its victory or failure panel shows or `frameLimit` frames
  // have run; `beforeFrame(frame)` gives the finger its input before each frame.
  LevelResult PlayLoaded(int level, int frameLimit, const std::function<void(int)>& beforeFrame);
  // Parses "5" or "1-23"; false for anything else.
  static bool ParseLevels(const std::string& text, std::vector<int>& levels);
  static void Print(const LevelResult& result, std::ostream& out);

 private:
  uint64_t seed_;
  float frameTime_;
};

// The command line's --autoplay --headless: returns 0 when every level ran (won or lost), 1 when
// a scene could not be loaded.
int RunAutoplay(const std::vector<int>& levels, uint64_t seed, float frameTime, std::ostream& out);
