/*
 * Advances a 64-bit state once per draw and maps the 32-bit result to integers, fractions and
 * points; the number and order of draws decide what follows.
 */
#include "platform/core/Random.h"

#include <cmath>

namespace qv {

void RandomGenerator::Seed(uint64_t seed) {
  state_ = 0;
  inc_ = (seed << 1u) | 1u;
  NextUInt();
  state_ += seed;
  NextUInt();
}

uint32_t RandomGenerator::NextUInt() {
  uint64_t old = state_;
  state_ = old * 6364136223846793005ULL + inc_;
  auto xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
  auto rot = static_cast<uint32_t>(old >> 59u);
  // Masking keeps the left shift at 0 when rot is 0; a shift by 32 would be undefined.
  return (xorshifted >> rot) | (xorshifted << ((-rot) & 31u));
}

int RandomGenerator::Range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  auto span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
  // Multiply-shift keeps the mapping fair enough for game spans and free of modulo bias hot spots.
  uint64_t r = (static_cast<uint64_t>(NextUInt()) * span) >> 32u;
  // For Range(1, 7) the span is 6, and a draw of 2147483648 gives r = 3 and so 4.
  return static_cast<int>(minInclusive + static_cast<int64_t>(r));
}

float RandomGenerator::value() { return static_cast<float>(NextUInt()) / 4294967295.0f; }

float RandomGenerator::Range(float minInclusive, float maxInclusive) {
  return minInclusive + (maxInclusive - minInclusive) * value();
}

Vector2 RandomGenerator::insideUnitCircle() {
  float angle = Range(0.0f, 2.0f * Mathf::PI);
  // The square root spreads points evenly over the area: a value of 0.25 gives radius 0.5, a
  // quarter of the circle.
  float radius = std::sqrt(value());
  return {std::cos(angle) * radius, std::sin(angle) * radius};
}

RandomGenerator& Random::Game() {
  static RandomGenerator g;
  return g;
}

RandomGenerator& VisualRandom() {
  static RandomGenerator g(0x9e3779b97f4a7c15ULL);
  return g;
}

}  // namespace qv
