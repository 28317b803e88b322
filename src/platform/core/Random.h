#pragma once

#include <cstdint>

#include "platform/core/Math.h"

namespace qv {

// A small, fast generator (PCG32) with our own mapping to ranges, so every run with the same seed
// draws the same numbers on every machine.
class RandomGenerator {
 public:
  explicit RandomGenerator(uint64_t seed = 0x853c49e6748fea9bULL) { Seed(seed); }
  void Seed(uint64_t seed);
  uint32_t NextUInt();
  // Integers: the upper end is excluded (and min is returned when max <= min).
  int Range(int minInclusive, int maxExclusive);
  // Fractions: both ends included.
  float Range(float minInclusive, float maxInclusive);
  float value();  // in [0, 1]
  Vector2 insideUnitCircle();

 private:
  uint64_t state_ = 0;
  uint64_t inc_ = 0;
};

// The game's one random source: every draw that can change the game comes from here.
class Random {
 public:
  static void InitState(uint64_t seed) { Game().Seed(seed); }
  static int Range(int minInclusive, int maxExclusive) { return Game().Range(minInclusive, maxExclusive); }
  static float Range(float minInclusive, float maxInclusive) { return Game().Range(minInclusive, maxInclusive); }
  static float value() { return Game().value(); }
  static Vector2 insideUnitCircle() { return Game().insideUnitCircle(); }
  static RandomGenerator& Game();
};

// Looks only (particles, shakes): drawing never changes what the game draws.
RandomGenerator& VisualRandom();

}  // namespace qv
