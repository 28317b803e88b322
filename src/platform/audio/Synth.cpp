#include "platform/audio/Synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace qv {
namespace {

constexpr double kRate = Pcm::kRate;
// Pitch (bend, arpeggio, vibrato) is worked out once per this many samples; the ear hears no steps
// at this rate and the exponential stays out of the inner loop.
constexpr size_t kControlBlock = 32;

size_t ToFrames(double seconds) { return static_cast<size_t>(std::llround(std::max(seconds, 0.0) * kRate)); }

float BendAt(const std::vector<BendPoint>& bend, float t) {
  if (bend.empty()) return 0;
  if (t <= bend.front().time) return bend.front().semitones;
  for (size_t i = 1; i < bend.size(); ++i) {
    const BendPoint& a = bend[i - 1];
    const BendPoint& b = bend[i];
    if (t < b.time) return a.semitones + (b.semitones - a.semitones) * (t - a.time) / (b.time - a.time);
  }
  return bend.back().semitones;
}

// The envelope's level `t` seconds into a note held for `gate` seconds.
float Level(const Envelope& e, double t, double gate) {
  auto held = [&e](double s) {
    if (s < e.attack) return static_cast<float>(s / e.attack);
    s -= e.attack;
    if (s < e.decay) return static_cast<float>(1 - (1 - e.sustain) * s / e.decay);
    return e.sustain;
  };
  if (t < gate) return held(t);
  if (e.release <= 0) return 0;
  const double r = (t - gate) / e.release;
  return r >= 1 ? 0 : static_cast<float>(held(gate) * (1 - r));
}

// One-pole smoothing factor for a cut-off frequency.
float OnePole(float cutoff) {
  return cutoff > 0 ? static_cast<float>(1 - std::exp(-2 * std::numbers::pi * cutoff / kRate)) : 0;
}

// Small, fast and the same everywhere, so noise is part of the clip rather than of the run.
struct NoiseSource {
  uint32_t state;
  float Next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return static_cast<float>(state) / 2147483648.0f - 1.0f;
  }
};

struct Oscillator {
  double phase;
  NoiseSource noise;
  float noiseValue;
};

// `count` samples of the bare wave, the phase moving on by `step` of a period per sample.
void Oscillate(const Tone& tone, double step, Oscillator& osc, float* out, size_t count) {
  double phase = osc.phase;
  auto advance = [&phase, step] {
    phase += step;
    if (phase < 1) return false;
    phase -= std::floor(phase);
    return true;
  };
  switch (tone.wave) {
    case Wave::Square:
      for (size_t t = 0; t < count; ++t, advance()) out[t] = phase < tone.duty ? 1.0f : -1.0f;
      break;
    case Wave::Triangle:
      for (size_t t = 0; t < count; ++t, advance()) out[t] = static_cast<float>(4 * std::abs(phase - 0.5) - 1);
      break;
    case Wave::Saw:
      for (size_t t = 0; t < count; ++t, advance()) out[t] = static_cast<float>(2 * phase - 1);
      break;
    case Wave::Sine:
      for (size_t t = 0; t < count; ++t, advance()) out[t] = static_cast<float>(std::sin(2 * std::numbers::pi * phase));
      break;
    case Wave::Noise:
      for (size_t t = 0; t < count; ++t) {
        out[t] = osc.noiseValue;
        if (advance()) osc.noiseValue = osc.noise.Next();
      }
      break;
  }
  osc.phase = phase;
}

// Mixes one note into `mix`. In a looping clip, what runs past the end goes on at the start.
void Render(const Tone& tone, const Note& note, uint32_t seed, bool loop, int channels, std::vector<float>& mix) {
  const size_t frames = mix.size() / static_cast<size_t>(channels);
  if (frames == 0) return;
  size_t index = ToFrames(note.start);
  if (loop) {
    index %= frames;
  } else if (index >= frames) {
    return;
  }
  const double gate = note.gate;
  const Envelope& e = tone.envelope;
  // A tone with no sustain is silent once it has decayed, however long the note is held.
  const double audible = e.sustain > 0 || e.attack + e.decay >= gate ? gate + e.release : e.attack + e.decay;
  size_t length = ToFrames(audible);
  length = loop ? std::min(length, frames) : std::min(length, frames - index);

  float gains[2] = {1, 1};
  if (channels == 2) {
    gains[0] = std::min(1.0f, 1 - tone.pan);
    gains[1] = std::min(1.0f, 1 + tone.pan);
  }
  const std::vector<int>& arpeggio = note.arpeggio.empty() ? tone.arpeggio : note.arpeggio;
  const float lowpass = OnePole(tone.lowpass), highpass = OnePole(tone.highpass);
  Oscillator osc{0, {seed}, 0};
  osc.noiseValue = osc.noise.Next();
  float low = 0, high = 0;

  for (size_t first = 0; first < length; first += kControlBlock) {
    const size_t count = std::min(kControlBlock, length - first);
    const double seconds = static_cast<double>(first) / kRate;
    float semitones = BendAt(tone.bend, static_cast<float>(seconds));
    if (!arpeggio.empty())
      semitones += static_cast<float>(arpeggio[static_cast<size_t>(seconds / tone.arpeggioStep) % arpeggio.size()]);
    if (tone.vibratoDepth != 0)
      semitones += tone.vibratoDepth * static_cast<float>(std::sin(2 * std::numbers::pi * tone.vibratoRate * seconds));
    const double step = note.frequency * std::exp2(semitones / 12.0) / kRate;
    // The envelope is straight lines; across a block it is drawn as one, which also rounds its
    // corners a little.
    float level = tone.volume * Level(tone.envelope, seconds, gate);
    const float slope = (tone.volume * Level(tone.envelope, static_cast<double>(first + count) / kRate, gate) - level) /
                        static_cast<float>(count);
    float block[kControlBlock];
    Oscillate(tone, step, osc, block, count);
    if (lowpass > 0) {
      for (size_t t = 0; t < count; ++t) block[t] = low += lowpass * (block[t] - low);
    }
    if (highpass > 0) {
      for (size_t t = 0; t < count; ++t) block[t] -= high += highpass * (block[t] - high);
    }
    for (size_t t = 0; t < count; ++t) {
      const float value = block[t] * level;
      level += slope;
      float* out = &mix[index * static_cast<size_t>(channels)];
      for (int c = 0; c < channels; ++c) out[c] += value * gains[c];
      if (++index == frames) index = 0;
    }
  }
}

}  // namespace

size_t FramesFor(float seconds) { return ToFrames(seconds); }

Pcm Synthesize(const SynthDefinition& definition) {
  Pcm pcm;
  pcm.channels = definition.channels;
  std::vector<float> mix(FramesFor(definition.length) * static_cast<size_t>(pcm.channels), 0.0f);
  for (size_t i = 0; i < definition.notes.size(); ++i) {
    const Note& note = definition.notes[i];
    const uint32_t seed = 0x9E3779B9u * static_cast<uint32_t>(i + 1) | 1u;
    Render(definition.tones[static_cast<size_t>(note.tone)], note, seed, definition.loop, pcm.channels, mix);
  }
  pcm.samples.resize(mix.size());
  for (size_t i = 0; i < mix.size(); ++i) {
    const float v = std::clamp(mix[i] * definition.volume, -1.0f, 1.0f) * 32767.0f;
    pcm.samples[i] = static_cast<int16_t>(v < 0 ? v - 0.5f : v + 0.5f);
  }
  return pcm;
}

}  // namespace qv
