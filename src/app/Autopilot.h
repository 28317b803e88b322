#pragma once

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Math.h"

// The game's built-in pilot. Each frame, before the engine steps, it looks at what is on the
// screen (where things are, how big they are and how they moved since the last frame), keeps a
// finger on the ship and drags it through the same input path as a player's finger. It never
// reads hidden state or changes a game value; it only moves the finger, at a finger's speed.
class Autopilot {
 public:
  // One frame of flying; frameTime is the length of the frame about to be stepped.
  void Fly(float frameTime);
  // Lifts the finger and forgets what was seen (a new scene).
  void Reset();

  // How fast a finger drags, in world units per second.
  static constexpr float kFingerSpeed = 14;

 private:
  struct Seen {
    qv::Vector2 position;
    qv::Vector2 velocity;
    float radius = 0;
  };
  struct Track {
    qv::Vector2 position;
    uint64_t frame = 0;
  };

  void Lift();
  void Look();
  qv::Vector2 Choose(qv::Vector2 ship, float reach);
  float Danger(qv::Vector2 from, qv::Vector2 to, float speed) const;
  float Appeal(qv::Vector2 point) const;

  qv::Ref<qv::GameObject> pressed_;  // the ship the finger went down on
  bool down_ = false;                // the finger is on the screen
  qv::Vector2 finger_;
  int lagging_ = 0;  // frames the ship has not been under the finger
  float shipRadius_ = 0.3f;
  uint64_t frame_ = 0;
  float frameTime_ = 1.0f / 60;
  qv::Vector2 low_, high_;  // the visible play field
  std::vector<Seen> threats_, targets_, pickups_;
  std::vector<Seen> near_;  // the threats that could reach a move being weighed
  std::optional<Seen> aim_;  // the enemy to line up under
  std::unordered_map<uint64_t, Track> tracks_;
};
