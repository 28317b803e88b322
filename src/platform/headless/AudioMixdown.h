#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/AudioBackend.h"
#include "platform/audio/Limiter.h"
#include "platform/core/Engine.h"

namespace qv {

// A sound device without a device: it mixes the game's voices as the desktop does (stereo at
// 44.1 kHz, each voice at its channel's volume in SDL_mixer's 128 steps, added up in floating point,
// the same limiter on the sum) and keeps figures of the result instead of playing it. The mix moves
// on by each frame's real time, so a headless run hears what a player would, in a fraction of the
// time. Tests measure the game's mix with it; it is the audio backend while it lives.
class AudioMixdown final : public AudioBackend, private EngineSystem {
 public:
  struct Figures {
    size_t frames = 0;
    float peak = 0;            // of the finished mix, 1 = full scale
    size_t fullScale = 0;      // samples of the finished mix at full scale (they would clip)
    float peakBeforeLimit = 0;
    size_t overBeforeLimit = 0;  // samples of the sum past full scale, before the limiter
    double sumSquares = 0;       // of the finished mix
    // Sums of squares of what each source and each clip put into the mix (before the limiter).
    std::map<std::string, double, std::less<>> bySource;
    std::map<std::string, double, std::less<>> byClip;

    // Root mean square over all samples, 1 = a full-scale square wave.
    double Rms() const;
    double RmsOfSource(std::string_view source) const;
  };

  AudioMixdown();
  ~AudioMixdown() override;
  AudioMixdown(const AudioMixdown&) = delete;
  AudioMixdown& operator=(const AudioMixdown&) = delete;

  const Figures& figures() const { return figures_; }

  VoiceId StartVoice(const VoiceStart& start) override;
  void StopVoice(VoiceId voice) override;
  void SetVoiceVolume(VoiceId voice, float volume) override;
  void SetVoiceLoop(VoiceId voice, bool loop) override;
  void PauseVoice(VoiceId voice) override;
  void ResumeVoice(VoiceId voice) override;
  void Vibrate() override {}
  void Reset() override { voices_.clear(); }

 private:
  // A clip's samples as the device holds them: stereo floats.
  using Samples = std::vector<float>;
  struct Voice {
    const Samples* samples = nullptr;
    std::string source;
    std::string clip;
    size_t position = 0;  // frames
    float volume = 1;
    bool loop = false;
    bool paused = false;
    size_t fadeLeft = 0;  // frames of the fade-out of a stopped voice; 0 while it plays on
  };

  void BeginFrame() override;
  SystemOrder order() const override { return SystemOrder::SoundDevice; }
  const Samples& SamplesOf(const AudioClip& clip);
  void Mix(size_t frames);

  AudioBackend* before_;  // given back when the mixdown goes
  Limiter limiter_;
  std::map<std::string, Samples> clips_;  // by clip name and definition hash
  std::map<VoiceId, Voice> voices_;  // in the order they started, so the sums come out the same
  std::vector<float> buffer_;
  VoiceId nextVoice_ = 1;
  double owed_ = 0;  // frames of real time not mixed yet
  Figures figures_;
};

}  // namespace qv
