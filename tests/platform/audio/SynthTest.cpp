/*
 * Renders sound definitions to samples and checks the result by measurement. Most tests go over
 * the game's whole clip list, rendered once and shared, and look at level, length, fade-out, loop
 * seams and duplicates. The others render small JSON definitions whose correct output can be
 * worked out, for looping and stereo placement. Samples are interleaved 16-bit values at 44100
 * frames a second, so the frame numbers and limits below follow from that rate and a full scale of
 * 32768.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/Synth.h"
#include "platform/audio/SynthDefinition.h"

using namespace qv;

namespace {

struct Rendered {
  std::string name;
  std::shared_ptr<AudioClip> clip;
  Pcm pcm;
};

// Every clip of the game, rendered once for all the tests below.
const std::vector<Rendered>& Library() {
  // The static is filled by the first test that calls this, and a clip that does not load is
  // reported in that test.
  static const std::vector<Rendered> library = [] {
    std::ifstream in(QV_ASSETS_DIR "/audio/clips.json");
    const nlohmann::json doc = nlohmann::json::parse(in);
    std::vector<Rendered> all;
    for (const auto& [name, entry] : doc.items()) {
      auto clip = AudioClip::Find(name);
      EXPECT_TRUE(clip) << name << " is declared but does not load";
      // Clips that failed to load are left out, so users of the list need not check the pointer.
      if (clip) all.push_back({name, clip, clip->Render()});
    }
    return all;
  }();
  return library;
}

// A clip without a definition counts as not looping.
bool Loops(const Rendered& r) { return r.clip->definition() && r.clip->definition()->loop; }

// Channels alternate within a frame: in stereo, frame 3 of channel 1 is sample 3 * 2 + 1 = 7.
int Sample(const Pcm& pcm, size_t frame, int channel) {
  return pcm.samples[frame * static_cast<size_t>(pcm.channels) + static_cast<size_t>(channel)];
}

// The largest step between neighbouring frames of one channel over [from, to).
int LargestStep(const Pcm& pcm, int channel, size_t from, size_t to) {
  // Starting one frame in keeps the look back inside the range; a range of fewer than two frames
  // gives 0.
  int largest = 0;
  for (size_t f = from + 1; f < to; ++f)
    largest = std::max(largest, std::abs(Sample(pcm, f, channel) - Sample(pcm, f - 1, channel)));
  return largest;
}

// A faulty definition fails the test and yields an empty Pcm, so callers check the frame count or
// channels before they read samples.
Pcm RenderJson(const char* text) {
  std::string error;
  const auto def = SynthDefinition::Parse(nlohmann::json::parse(text), error);
  EXPECT_TRUE(def) << error;
  return def ? Synthesize(*def) : Pcm{};
}

TEST(SynthTest, EveryClipLastsItsLengthIsAudibleAndDoesNotClip) {
  ASSERT_FALSE(Library().empty());
  for (const Rendered& r : Library()) {
    SCOPED_TRACE(r.name);
    const int channels = r.clip->definition() ? r.clip->definition()->channels : 1;
    EXPECT_EQ(r.pcm.channels, channels);
    EXPECT_EQ(r.pcm.frames(), static_cast<size_t>(std::llround(r.clip->length() * 44100.0)));
    // Placeholders must be pure silence, so the loudness checks below would not fit them.
    if (r.clip->placeholder()) {
      EXPECT_TRUE(std::all_of(r.pcm.samples.begin(), r.pcm.samples.end(), [](int16_t s) { return s == 0; }));
      continue;
    }
    double sum = 0;
    int atFullScale = 0;
    for (int16_t s : r.pcm.samples) {
      sum += static_cast<double>(s) * s;
      if (s >= 32767 || s <= -32767) ++atFullScale;
    }
    // The level is relative to full scale; the limit of 0.02 is about -34 dB.
    const double rms = std::sqrt(sum / static_cast<double>(r.pcm.samples.size())) / 32768;
    EXPECT_GT(rms, 0.02) << "hardly audible";
    EXPECT_LE(atFullScale, 3) << "clipped";
  }
}

TEST(SynthTest, TheMusicAndTheGunAndCountSoundsLoopInStereoOrMono) {
  const std::set<std::string> looped = {"Music0", "Music1", "Music2", "Music3", "Music4", "Music5",
                                        "PlayerGun1", "PlayerGun2", "PlayerGun3", "FinishCountCoins"};
  for (const Rendered& r : Library()) {
    SCOPED_TRACE(r.name);
    // Checked in both directions: a listed clip must loop, and a clip that is not listed must not.
    EXPECT_EQ(Loops(r), looped.contains(r.name));
    if (r.name.starts_with("Music")) {
      EXPECT_EQ(r.pcm.channels, 2);
      EXPECT_GE(r.clip->length(), 30);
    }
  }
}

// The music leaves room for the effects on top of it (the limiter on the mix is for the rare
// pile-up, not for every bar), and the gun loops, heard all through a level, stay under both.
TEST(SynthTest, TheMusicLeavesHeadroomAndTheGunLoopsStayQuiet) {
  for (const Rendered& r : Library()) {
    SCOPED_TRACE(r.name);
    int peak = 0;
    double sum = 0;
    for (int16_t s : r.pcm.samples) {
      peak = std::max(peak, std::abs(static_cast<int>(s)));
      sum += static_cast<double>(s) * s;
    }
    // The divisor is at least 1, so a clip without samples does not divide by zero.
    const double rms = std::sqrt(sum / static_cast<double>(std::max<size_t>(r.pcm.samples.size(), 1))) / 32768;
    if (r.name.starts_with("Music")) {
      // -5 dB is a factor of 0.562, a peak of about 18400 out of 32768.
      EXPECT_LE(20 * std::log10(peak / 32768.0), -5.0);
    }
    if (r.name.starts_with("PlayerGun")) {
      // -27 dB is an rms of about 0.045, which leaves only a narrow band above the audibility
      // limit of 0.02 tested earlier.
      EXPECT_LE(20 * std::log10(rms), -27.0);
    }
  }
}

// A clip that is played once must have died away by its end, or it stops with a click.
TEST(SynthTest, ClipsPlayedOnceHaveFadedOutByTheirEnd) {
  for (const Rendered& r : Library()) {
    // Very short clips are skipped because the tail starts at frames - 88, which would wrap around
    // in unsigned arithmetic.
    if (Loops(r) || r.pcm.frames() < 100) continue;
    SCOPED_TRACE(r.name);
    const size_t frames = r.pcm.frames();
    int tail = 0;
    for (size_t f = frames - 88; f < frames; ++f)
      for (int c = 0; c < r.pcm.channels; ++c) tail = std::max(tail, std::abs(Sample(r.pcm, f, c)));
    // 328 is 1 % of full scale, and 88 frames are 2 ms.
    EXPECT_LT(tail, 328) << "still sounding in the last 2 ms";
  }
}

// The step from a loop's last frame to its first is no larger than the steps around it.
TEST(SynthTest, LoopsJoinTheirStartWithoutAClick) {
  constexpr size_t kAround = 441;  // 10 ms
  constexpr int kInaudible = 100;
  int loops = 0;
  for (const Rendered& r : Library()) {
    if (!Loops(r)) continue;
    ++loops;
    SCOPED_TRACE(r.name);
    const size_t frames = r.pcm.frames();
    // Guards the subtraction of kAround below and keeps the two stretches from overlapping.
    ASSERT_GT(frames, 2 * kAround);
    for (int c = 0; c < r.pcm.channels; ++c) {
      const int seam = std::abs(Sample(r.pcm, 0, c) - Sample(r.pcm, frames - 1, c));
      const int around = std::max(LargestStep(r.pcm, c, frames - kAround, frames), LargestStep(r.pcm, c, 0, kAround));
      // In a quiet passage the steps around may be tiny, so a seam up to kInaudible passes anyway:
      // with steps of 40 around it, a seam of 90 is accepted.
      EXPECT_LE(seam, std::max(around, kInaudible)) << "channel " << c;
    }
  }
  // Matches the ten looped names listed above, and keeps the test from passing with no loop
  // examined.
  EXPECT_EQ(loops, 10);
}

TEST(SynthTest, NoTwoClipsAreTheSameSound) {
  std::set<std::vector<int16_t>> sounds;
  for (const Rendered& r : Library()) {
    // Placeholders are all silence, so two of equal length would count as the same sound.
    if (r.clip->placeholder()) continue;
    EXPECT_TRUE(sounds.insert(r.pcm.samples).second) << r.name << " sounds like another clip";
  }
}

TEST(SynthTest, TheSameDefinitionAlwaysGivesTheSameSamples) {
  for (const char* name : {"StoneDestruction", "PlayerGun3", "ChickenDie2"}) {
    const Rendered& first =
        *std::find_if(Library().begin(), Library().end(), [&](const Rendered& r) { return r.name == name; });
    // Renders afresh and compares with the stored result, so random state carried from one
    // rendering to the next would show.
    EXPECT_EQ(first.clip->Render().samples, first.pcm.samples) << name;
  }
}

// A looping clip is one turn of an endless loop: what rings past its end is heard at its start,
// exactly as the second turn of the clip played twice in a row.
TEST(SynthTest, ALoopSoundsLikeTheSecondTurnOfTheClipPlayedTwice) {
  // The square note starts at 0.3 s and lasts at least 0.3 s, so it runs past the end at 0.5 s and
  // must wrap round to the start.
  const Pcm loop = RenderJson(R"({"length": 0.5, "loop": true, "layers": [
      {"wave": "square", "freq": 220, "start": 0.3, "duration": 0.3, "env": [0.01, 0.05, 0.5, 0.1], "lowpass": 3000},
      {"wave": "triangle", "freq": 330, "start": 0.05, "duration": 0.1}]})");
  // The same layers without looping, each repeated after 0.5 s; the second half then holds the end
  // of the first square note under its own notes.
  const Pcm twice = RenderJson(R"({"length": 1.0, "layers": [
      {"wave": "square", "freq": 220, "start": 0.3, "duration": 0.3, "env": [0.01, 0.05, 0.5, 0.1], "lowpass": 3000,
       "repeat": {"count": 2, "every": 0.5}},
      {"wave": "triangle", "freq": 330, "start": 0.05, "duration": 0.1, "repeat": {"count": 2, "every": 0.5}}]})");
  ASSERT_EQ(loop.frames(), 22050u);
  ASSERT_EQ(twice.frames(), 44100u);
  int largest = 0, difference = 0;
  for (size_t f = 0; f < loop.frames(); ++f) {
    largest = std::max(largest, std::abs(Sample(loop, f, 0)));
    difference = std::max(difference, std::abs(Sample(loop, f, 0) - Sample(twice, f + loop.frames(), 0)));
  }
  // One unit is left for rounding to whole samples.
  EXPECT_LE(difference, 1);
  // Frame 441 is 10 ms in, before the triangle starts at 50 ms, so only the wrapped square note
  // can be sounding.
  EXPECT_GT(std::abs(Sample(loop, 441, 0)), 1000) << "the note that rings past the end is heard at the start";
  EXPECT_GT(largest, 8000);
}

TEST(SynthTest, StereoClipsPlaceEachToneByItsPan) {
  const Pcm pcm = RenderJson(R"({"length": 0.2, "channels": 2, "layers": [
      {"wave": "sine", "freq": 440, "duration": 0.1, "pan": -1},
      {"wave": "saw", "freq": 660, "start": 0.13, "duration": 0.05, "pan": 0}]})");
  ASSERT_EQ(pcm.channels, 2);
  int left = 0, right = 0, centreDifference = 0;
  // The first 4410 frames are 0.1 s, the duration of the sine that is panned fully left.
  for (size_t f = 0; f < 4410; ++f) {
    left = std::max(left, std::abs(Sample(pcm, f, 0)));
    right = std::max(right, std::abs(Sample(pcm, f, 1)));
  }
  // Frame 5733 is 0.13 s, where the centred saw starts; the gap after the sine gives it time to
  // die away, as a remnant on the left would make the sides differ.
  for (size_t f = 5733; f < 8820; ++f)
    centreDifference = std::max(centreDifference, std::abs(Sample(pcm, f, 0) - Sample(pcm, f, 1)));
  EXPECT_GT(left, 10000);
  EXPECT_EQ(right, 0);
  EXPECT_EQ(centreDifference, 0);
}

}  // namespace
