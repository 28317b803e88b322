/*
 * Takes the place of the current audio backend and mixes voices in memory, keeping loudness
 * figures instead of playing anything. The voice calls only change the state that the next Mix
 * reads. Each BeginFrame turns the frame's unscaled time into a number of stereo frames, and Mix
 * adds up the voices, measures the sum, runs the limiter and measures again. The destructor leaves
 * the engine's systems and puts the earlier backend back, so that backend has to outlive this
 * object.
 */
#include "platform/headless/AudioMixdown.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioClip.h"
#include "platform/audio/Synth.h"
#include "platform/core/Time.h"

namespace qv {
namespace {

constexpr int kChannels = 2;
// As the desktop device: a stopped voice fades out over 12 ms.
constexpr size_t kStopFadeFrames = Pcm::kRate * 12 / 1000;
// What a 16-bit device makes of a sample at or past this is its largest value: full scale.
constexpr float kFullScale = 32767.0f / 32768.0f;

// SDL_mixer's channel volume has 128 steps.
float MixerVolume(float volume) { return std::round(std::clamp(volume, 0.0f, 1.0f) * 128) / 128; }

double RootMeanSquare(double sumSquares, size_t frames) {
  return frames ? std::sqrt(sumSquares / static_cast<double>(frames * kChannels)) : 0.0;
}

}  // namespace

double AudioMixdown::Figures::Rms() const { return RootMeanSquare(sumSquares, frames); }
// Divides by all frames mixed, not just those in which the source sounded, so a source heard for a
// quarter of the run reads half its level while playing. An unknown source gives 0.
double AudioMixdown::Figures::RmsOfSource(std::string_view source) const {
  const auto it = bySource.find(source);
  return RootMeanSquare(it == bySource.end() ? 0.0 : it->second, frames);
}

// before_ is initialised ahead of the body, so it holds the earlier backend and not this one.
AudioMixdown::AudioMixdown() : before_(&AudioBackend::Current()), limiter_(Pcm::kRate) {
  AudioBackend::Set(this);
  Engine::AddSystem(this);
}

AudioMixdown::~AudioMixdown() {
  Engine::RemoveSystem(this);
  AudioBackend::Set(before_);
}

const AudioMixdown::Samples& AudioMixdown::SamplesOf(const AudioClip& clip) {
  // The definition hash is part of the key, so two clips of one name with different definitions
  // are rendered separately.
  Samples& samples = clips_[clip.name() + "#" + std::to_string(clip.definitionHash())];
  if (!samples.empty()) return samples;
  const Pcm pcm = clip.Render();
  samples.resize(pcm.frames() * kChannels);
  for (size_t frame = 0; frame < pcm.frames(); ++frame) {
    for (size_t c = 0; c < kChannels; ++c) {
      // A mono clip sounds the same on both sides, as the device's conversion makes it.
      const size_t from = frame * static_cast<size_t>(pcm.channels) + (pcm.channels == 1 ? 0 : c);
      samples[frame * kChannels + c] = static_cast<float>(pcm.samples[from]) / 32768.0f;
    }
  }
  return samples;
}

VoiceId AudioMixdown::StartVoice(const VoiceStart& start) {
  // An id is given out even without a clip; later calls with it find no voice and do nothing.
  const VoiceId id = nextVoice_++;
  if (!start.clip) return id;
  Voice& v = voices_[id];
  // Points into the clip cache, so a cached entry must stay in place while a voice plays it.
  v.samples = &SamplesOf(*start.clip);
  v.source = start.source;
  v.clip = start.clip->name();
  // Rounded to the mixer's steps: 0.3 * 128 = 38.4 becomes 38 / 128, about 0.297.
  v.volume = MixerVolume(start.volume);
  v.loop = start.loop;
  return id;
}

void AudioMixdown::StopVoice(VoiceId voice) {
  const auto it = voices_.find(voice);
  // A second stop during the fade leaves it running instead of starting it over.
  if (it != voices_.end() && !it->second.fadeLeft) it->second.fadeLeft = kStopFadeFrames;
}

void AudioMixdown::SetVoiceVolume(VoiceId voice, float volume) {
  if (const auto it = voices_.find(voice); it != voices_.end()) it->second.volume = MixerVolume(volume);
}

// The desktop lets a voice told to loop after it started finish its pass and go round from then
// on, and one told to stop looping end with its pass: both come to deciding at the pass's end.
void AudioMixdown::SetVoiceLoop(VoiceId voice, bool loop) {
  if (const auto it = voices_.find(voice); it != voices_.end()) it->second.loop = loop;
}

void AudioMixdown::PauseVoice(VoiceId voice) {
  if (const auto it = voices_.find(voice); it != voices_.end()) it->second.paused = true;
}

void AudioMixdown::ResumeVoice(VoiceId voice) {
  if (const auto it = voices_.find(voice); it != voices_.end()) it->second.paused = false;
}

void AudioMixdown::BeginFrame() {
  // The fraction is carried over: if 735.4 frames are owed, 735 are mixed now and 0.4 is added to
  // the next frame's share, so rounding doesn't build up.
  owed_ += Time::unscaledDeltaTime() * Pcm::kRate;
  const double whole = std::floor(owed_);
  owed_ -= whole;
  Mix(static_cast<size_t>(whole));
}

void AudioMixdown::Mix(size_t frames) {
  if (frames == 0) return;
  buffer_.assign(frames * kChannels, 0.0f);
  for (auto it = voices_.begin(); it != voices_.end();) {
    Voice& v = it->second;
    const size_t length = v.samples->size() / kChannels;
    double& bySource = figures_.bySource[v.source];
    double& byClip = figures_.byClip[v.clip];
    bool ended = length == 0;
    // A paused voice is skipped whole, so its position and any fade wait until it resumes.
    for (size_t f = 0; f < frames && !ended && !v.paused; ++f) {
      float gain = v.volume;
      // Starts at full gain and falls in equal steps; the voice ends once the count reaches 0.
      if (v.fadeLeft) gain *= static_cast<float>(v.fadeLeft) / kStopFadeFrames;
      double squares = 0;
      for (size_t c = 0; c < kChannels; ++c) {
        const float sample = (*v.samples)[v.position * kChannels + c] * gain;
        buffer_[f * kChannels + c] += sample;
        // Taken per voice before the sum and the limiter, so these figures don't include the
        // limiter's effect.
        squares += static_cast<double>(sample) * sample;
      }
      bySource += squares;
      byClip += squares;
      if (v.fadeLeft && --v.fadeLeft == 0) ended = true;
      if (++v.position == length) {
        v.position = 0;
        // The loop flag is read just here, at the end of a pass; a voice whose fade has run out
        // ends even if it loops.
        ended = ended || !v.loop;
      }
    }
    it = ended ? voices_.erase(it) : std::next(it);
  }
  for (const float sample : buffer_) {
    figures_.peakBeforeLimit = std::max(figures_.peakBeforeLimit, std::fabs(sample));
    if (std::fabs(sample) > 1.0f) ++figures_.overBeforeLimit;
  }
  // Works on the buffer in place, so the figures before the limit must be gathered above and the
  // final ones below.
  limiter_.Process(buffer_.data(), frames, kChannels);
  for (const float sample : buffer_) {
    figures_.peak = std::max(figures_.peak, std::fabs(sample));
    if (std::fabs(sample) >= kFullScale) ++figures_.fullScale;
    figures_.sumSquares += static_cast<double>(sample) * sample;
  }
  figures_.frames += frames;
}

}  // namespace qv
