#pragma once

#include <cstddef>

namespace qv {

// The last stage of the game's mix: keeps every sample under the ceiling, so the many sounds of a
// boss fight never reach full scale. A frame that would go over pulls the gain down at once (no
// sample passes the ceiling); the gain then comes back over the release time. It costs a few
// operations per frame, cheap enough for the device's stream.
class Limiter {
 public:
  // -1.1 dBFS: under -1 dBFS with room for the device's rounding to 16 bits.
  static constexpr float kCeiling = 0.88f;
  static constexpr float kReleaseSeconds = 0.2f;

  explicit Limiter(int rate);

  // `frames` interleaved frames of `channels` samples, in place.
  void Process(float* samples, size_t frames, int channels);
  float gain() const { return gain_; }

 private:
  float recovery_;  // the share of the way back to 1 the gain makes each frame
  float gain_ = 1;
};

}  // namespace qv
