#pragma once

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>

#include "app/AutoplayRun.h"
#include "app/Replay.h"

class ScratchStore;

// Plays `scene` headless with the autopilot from a new player's store and writes what the finger
// did to the replay file at `path`. Exit status for main: 0 written, 1 failed.
int RecordAutoplay(const std::string& scene, uint64_t seed, float frameTime, const std::string& path, std::ostream& out);

// One replay being played, a frame at a time, from a new player's store. The caller loads the
// replay's scene after Open (headless or in the window) and calls BeforeFrame before each frame.
class ReplaySession {
 public:
  ReplaySession();
  ~ReplaySession();

  // Reads the file, puts a new player's store in place and seeds the game; false with the reason
  // when the file is refused.
  bool Open(const std::string& path, std::string& error);
  const Replay& replay() const { return *replay_; }
  // Gives the coming frame its input; false once the replay is over (the level ended or the
  // recorded frames have run).
  bool BeforeFrame();
  // Says how it ended; 0 when as recorded, 1 otherwise.
  int Finish(std::ostream& out) const;

 private:
  std::optional<Replay> replay_;
  std::unique_ptr<ScratchStore> store_;
  std::unique_ptr<ReplayPlayer> player_;
  std::optional<LevelWatch> watch_;
  int frames_ = 0;
};

// Plays the replay at `path` headless; 0 when it ends as recorded, 1 when it ends otherwise,
// 2 when the file is refused or its scene does not load.
int PlayReplay(const std::string& path, std::ostream& out);
