#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "battle/GameManagerBehavior.h"
#include "platform/core/Engine.h"

// How one level went under the autopilot.
struct LevelResult {
  int level = 0;
  bool won = false;
  int score = 0;
  int time = 0;   // the run clock, seconds
  int coins = 0;  // coins picked up
  int frames = 0;
  double wallSeconds = 0;
  bool revived = false;  // a revive was taken on the failure panel
};

// Endless mode played on across lost runs.
struct EndlessSession {
  int runs = 0;         // the first from the menu, the others by the end panel's replay
  int revives = 0;
  int bestWave = 0;
  int runClock = 0;     // the runs' own clocks added up, seconds
  double seconds = 0;   // game time from the menu's button to the end
};

// The end of a battle as the screen shows it (its victory or failure panel), and the run's figures.
class LevelWatch {
 public:
  // Watches the battle of the scene loaded now.
  explicit LevelWatch(int level);
  // True once a panel shows, or when the scene has no battle. Called once a frame, it also keeps
  // count of the coins picked up, which the battle's own counter forgets when a run is lost.
  bool Over();
  bool won() const { return won_; }
  // The failure panel when it shows, else null.
  const qv::GameObject* failurePanel() const;
  LevelResult Result(int frames) const;

 private:
  int level_;
  bool won_ = false;
  qv::Ref<GameManagerBehavior> manager_;
  int coinsBefore_ = 0;  // picked up before the counter was last cleared
  int coinsSeen_ = 0;
  int looks_ = 0;
};

// A finger's tap on the centre of the active button at `path` (from a root of the scene): down on
// one frame, up on the next. False when no such button shows or it cannot be pressed.
bool TapButton(const std::string& path, float frameTime);

// Plays levels with the autopilot, headless. Each level's run starts from a seed of its own (the
// run's seed and the level's number). A level that does not end within `limitSeconds` of game time
// counts as lost.
class AutoplayRun {
 public:
  AutoplayRun(uint64_t seed, float frameTime) : seed_(seed), frameTime_(frameTime) {}

  // Plays a loaded battle scene until its victory or failure panel shows or `frameLimit` frames
  // have run; `beforeFrame(frame)` gives the finger its input before each frame.
  LevelResult PlayLoaded(int level, int frameLimit, const std::function<void(int)>& beforeFrame);
  // Plays a level the way a player reaches it: the map (its earlier levels counted as won, and
  // dragged to the level's button when it shows another part), the button, the pre-play panel's PLAY, the level, and on the failure panel one revive
  // through a video watched to the end. `error` says where the way was blocked.
  LevelResult PlayFromMap(int level, std::string& error, double limitSeconds = 900);
  // Plays the endless mode from the menu's ENDLESS button (opened by counting four levels as won)
  // until the run ends or `wave` is reached; the result's `level` is the wave reached.
  LevelResult PlayEndless(int wave, std::string& error, double limitSeconds = 1800);
  // Plays endless mode from the menu's ENDLESS button for `seconds` of game time, going on the way
  // a player would when the ship falls: the revive by a video when the failure panel offers it,
  // else the panel's replay, which starts endless again. `afterFrame` runs after each frame flown.
  EndlessSession PlayEndlessFor(double seconds, std::string& error, const std::function<void()>& afterFrame);
  // Flies the battle of the scene loaded now until it ends, taking one revive by a video watched
  // to the end when the failure panel offers it, or until `stop` says so.
  LevelResult FlyBattle(int level, double limitSeconds, const std::function<bool()>& stop);
  // Parses "5" or "1-23"; false for anything else.
  static bool ParseLevels(const std::string& text, std::vector<int>& levels);
  static void Print(const LevelResult& result, std::ostream& out);
  // Steps each frame of the battles flown (the engine's own step unless a benchmark times them).
  void SetBattleStep(std::function<void(float)> step) { battleStep_ = std::move(step); }

 private:
  // The menu (four levels counted as won), its ENDLESS button, and the endless scene loaded.
  bool OpenEndless(std::string& error);

  uint64_t seed_;
  float frameTime_;
  std::function<void(float)> battleStep_ = qv::Engine::Step;
};

// The command line's --autoplay --headless: returns 0 when every level ran (won or lost), 1 when
// a scene could not be loaded.
int RunAutoplay(const std::vector<int>& levels, uint64_t seed, float frameTime, std::ostream& out);
// The command line's --autoplay --headless --endless WAVE: one line for the run.
int RunEndlessAutoplay(int wave, uint64_t seed, float frameTime, std::ostream& out);
