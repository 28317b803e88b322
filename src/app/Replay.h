#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/input/Input.h"

// A recorded play of one scene: what is needed to play it again frame for frame (the seed, the
// frame time, the screen, the scene and the finger's input per frame) and what it ended with.
// Recording and playing back both start from a new player's store, so a replay plays the same
// on any machine whatever the player's own progress.
struct Replay {
  static constexpr int kVersion = 1;
  // Anything over a quarter of an hour of one scene is not a level being played: recordings stop
  // there, and a replay asking for more frames is refused.
  static constexpr double kLongestPlay = 900;
  static constexpr int kLargestScreen = 16384;  // pixels a side

  struct Input {
    int frame = 0;  // the frame whose start applies it, counted from 0 at the scene's load
    qv::InputEvent event;
  };
  struct Outcome {
    bool won = false;
    int score = 0;
    int time = 0;
    int coins = 0;
    bool operator==(const Outcome&) const = default;
  };

  uint64_t seed = 0;
  float frameTime = 1.0f / 60;
  int screenWidth = 0, screenHeight = 0;
  std::string scene;
  int frames = 0;
  std::vector<Input> input;
  Outcome outcome;

  // The replay file's JSON text.
  std::string Text() const;
  // Writes the file whole or not at all; false with the reason on `error`.
  bool Write(const std::string& path, std::string& error) const;
  // The replay in the file, or none with a message that says what is wrong with it.
  static std::optional<Replay> Read(const std::string& path, std::string& error);
  // The same for a replay's JSON text; the messages name it `name` (none when empty).
  static std::optional<Replay> Parse(const std::string& text, const std::string& name, std::string& error);
};

// Collects what the backends push while it lives.
class ReplayRecorder {
 public:
  explicit ReplayRecorder(Replay& replay);
  ~ReplayRecorder();
  ReplayRecorder(const ReplayRecorder&) = delete;
  ReplayRecorder& operator=(const ReplayRecorder&) = delete;

  // The frame about to be stepped.
  void SetFrame(int frame) { frame_ = frame; }

 private:
  Replay& replay_;
  int frame_ = 0;
};

// Pushes a replay's input at the frames it was recorded at, its places scaled from the recorded
// screen to the one in use (exact when they are the same or differ by a power of two).
class ReplayPlayer {
 public:
  explicit ReplayPlayer(const Replay& replay) : replay_(replay) {}
  void BeforeFrame(int frame);

 private:
  const Replay& replay_;
  size_t next_ = 0;
};
