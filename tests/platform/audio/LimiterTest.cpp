/*
 * Feeds the limiter synthetic stereo mixes and checks the samples it changes in place and the gain
 * it reports. Quiet input must come out untouched, loud input must be held at the ceiling, and the
 * gain must recover gradually. The limiter keeps its gain between Process calls, so the order of
 * the blocks matters and independent checks use a new limiter.
 */
#include "platform/audio/Limiter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace qv {
namespace {

constexpr int kRate = 44100;

// Stereo frames of a sine at `level` (1 = full scale) on both channels.
std::vector<float> Sine(float level, float seconds) {
  std::vector<float> samples(static_cast<size_t>(seconds * kRate) * 2);
  // A step of 0.0626 radians per frame is about 439 Hz at this rate.
  for (size_t f = 0; f < samples.size() / 2; ++f)
    samples[2 * f] = samples[2 * f + 1] = level * std::sin(static_cast<float>(f) * 0.0626f);
  return samples;
}

float Peak(const std::vector<float>& samples) {
  float peak = 0;
  for (float s : samples) peak = std::max(peak, std::fabs(s));
  return peak;
}

TEST(LimiterTest, LeavesAMixUnderTheCeilingAsItIs) {
  Limiter limiter(kRate);
  std::vector<float> mix = Sine(0.8f, 1);
  const std::vector<float> before = mix;
  limiter.Process(mix.data(), mix.size() / 2, 2);
  // Exact equality is meant: the gain must be precisely 1, as even a tiny reduction would alter
  // samples.
  EXPECT_EQ(mix, before);
}

TEST(LimiterTest, NoSampleOfALoudMixPassesTheCeiling) {
  for (const float level : {0.9f, 1.6f, 4.0f}) {
    SCOPED_TRACE(level);
    Limiter limiter(kRate);
    std::vector<float> mix = Sine(level, 0.5f);
    limiter.Process(mix.data(), mix.size() / 2, 2);
    // The small factor allows for float rounding.
    EXPECT_LE(Peak(mix), Limiter::kCeiling * 1.0001f);
    EXPECT_GT(Peak(mix), Limiter::kCeiling * 0.99f) << "brought down to the ceiling, not below it";
  }
}

TEST(LimiterTest, TheGainComesBackOverTheReleaseAfterALoudBurst) {
  Limiter limiter(kRate);
  std::vector<float> burst = Sine(2, 0.1f);
  limiter.Process(burst.data(), burst.size() / 2, 2);
  // The burst peaks at 2, so holding it under full scale takes a gain below one half.
  EXPECT_LT(limiter.gain(), 0.5f);
  std::vector<float> quiet = Sine(0.1f, Limiter::kReleaseSeconds);
  // The same limiter goes on with its lowered gain; this block is far too quiet to need any
  // reduction itself.
  limiter.Process(quiet.data(), quiet.size() / 2, 2);
  EXPECT_GT(limiter.gain(), 0.75f) << "most of the way back after one release time";
  EXPECT_LT(limiter.gain(), 0.99f) << "not at once, which would pump";
  std::vector<float> rest = Sine(0.1f, 1);
  limiter.Process(rest.data(), rest.size() / 2, 2);
  EXPECT_GT(limiter.gain(), 0.99f);
}

// A loud sound on one side turns both down alike, so the stereo picture stays where it was.
TEST(LimiterTest, BothChannelsTakeTheSameGain) {
  Limiter limiter(kRate);
  // Two frames of left and right: 2.0 / 0.5 = 4 and 1.5 / 0.25 = 6. The ratios survive only if
  // both sides of a frame share a gain, which may still differ between the frames.
  std::vector<float> mix = {2.0f, 0.5f, 1.5f, 0.25f};
  limiter.Process(mix.data(), 2, 2);
  EXPECT_FLOAT_EQ(mix[0] / mix[1], 4.0f);
  EXPECT_FLOAT_EQ(mix[2] / mix[3], 6.0f);
}

}  // namespace
}  // namespace qv
