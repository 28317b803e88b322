#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Math.h"

namespace qv {
class Collider2D;
}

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
    uint64_t frame = 0;  // when it was last seen
    uint32_t generation = 0;  // of the object slot it was seen in
  };
  // A threat that could reach some move, with what every move's weighing asks of it worked out
  // once a frame: its distances to the ship's reach and where it is at each moment looked at.
  struct Near {
    float hit = 0;           // closer than this is a hit
    float reachOf = 0;       // closer than this counts
    float reachSquared = 0;  // no less than reachOf squared: a moment at least this far counts nothing
    float spare = 0;         // a move shorter than this stays out of its reach
    size_t first = 0;        // its positions in nearPath_, one per moment
    qv::Vector2 offset;      // the ship from it, now
    qv::Vector2 velocity;
    float slowness = 0;      // 1 / its speed squared; 0 when it stands still
    float far = 0;           // its reach, and a margin beyond rounding, squared
  };

  void Lift();
  void Look();
  // What was seen last of the collider.
  Track& TrackOf(const qv::Collider2D& collider);
  qv::Vector2 Choose(qv::Vector2 ship, float reach);
  // The moments of the look-ahead, and each near threat's place at them.
  void PlanMoments();
  float Danger(qv::Vector2 from, qv::Vector2 to, float speed);
  // The threat stays out of reach, for certain, of the move along `path` at `pace` (arriving after
  // `arrive` s) over the look-ahead up to `until` s.
  bool NeverWithin(const Near& threat, qv::Vector2 pace, qv::Vector2 path, float arrive, float until) const;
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
  std::vector<Near> near_;  // the threats that could reach a move being weighed
  std::vector<float> moments_;  // seconds ahead, frame by frame at first, then coarser
  float momentsFrameTime_ = 0;  // the frame time moments_ was made for
  std::vector<qv::Vector2> nearPath_;  // each near threat's place at each moment
  std::vector<qv::Vector2> shipPath_;  // the move being weighed: the ship's place at each moment
  std::optional<Seen> aim_;  // the enemy to line up under
  std::vector<Track> tracks_;  // by the seen collider's object slot
};
