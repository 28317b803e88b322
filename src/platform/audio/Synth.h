#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/audio/SynthDefinition.h"

namespace qv {

// Sound as a device plays it: 16-bit samples at 44.1 kHz, channels interleaved.
struct Pcm {
  static constexpr int kRate = 44100;

  int channels = 1;
  std::vector<int16_t> samples;

  size_t frames() const { return samples.size() / static_cast<size_t>(channels); }
};

// Raised whenever the synthesiser's output changes, so renderings kept by an older build are
// made again.
constexpr int kSynthVersion = 1;

// How many frames a clip of that many seconds has.
size_t FramesFor(float seconds);

// Makes the clip's samples. The same definition always gives the same samples, on every run.
Pcm Synthesize(const SynthDefinition& definition);

}  // namespace qv
