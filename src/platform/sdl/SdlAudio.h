#pragma once

#include <SDL.h>
#include <SDL_mixer.h>

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/audio/AudioBackend.h"
#include "platform/audio/ClipCache.h"
#include "platform/audio/Limiter.h"
#include "platform/core/Engine.h"

namespace qv {

// The desktop sound device: each voice is a channel of SDL_mixer playing the clip's synthesised
// samples. While it lives it is the game's audio backend; without a sound device it says so in the
// log and the game stays on the silent recorder. The device mixes in floating point and a limiter
// keeps the finished mix under full scale (docs/audio.md, "Mix"). A clip is made the first time it
// is played (or read from the clip cache in the data folder) and kept for the rest of the run.
// Pitch is not applied: SDL_mixer plays chunks at their own rate, and the game never changes it.
class SdlAudio final : public AudioBackend {
 public:
  SdlAudio();
  ~SdlAudio() override;
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;

  // The device opened and this is the current backend.
  bool ok() const { return open_; }
  // The voice is on its channel and not paused.
  bool Sounding(VoiceId voice) const;
  bool Paused(VoiceId voice) const;

  VoiceId StartVoice(const VoiceStart& start) override;
  void StopVoice(VoiceId voice) override;
  void SetVoiceVolume(VoiceId voice, float volume) override;
  void SetVoiceLoop(VoiceId voice, bool loop) override;
  void PauseVoice(VoiceId voice) override;
  void ResumeVoice(VoiceId voice) override;
  void Vibrate() override {}  // a desktop has nothing to buzz
  void Prepare(const AudioClip& clip) override;
  void Reset() override;

 private:
  // The clip's samples in the device's format, as SDL_mixer plays them.
  struct Sound {
    std::vector<Uint8> bytes;
    Mix_Chunk* chunk = nullptr;
    Uint32 milliseconds = 0;
  };
  struct Voice {
    int channel = -1;
    const Sound* sound = nullptr;
    bool loop = false;     // what the game asks for
    bool looping = false;  // what the channel was started with
    Uint64 started = 0;    // SDL ticks, to know where a playing voice is
    Uint64 pausedSince = 0;
    Uint64 pausedFor = 0;
  };
  // Once per frame: a voice that was told to loop after it started goes round again when its
  // first pass ends (SDL_mixer cannot change the loop count of a playing channel); voices that
  // have ended are let go.
  class Round final : public EngineSystem {
   public:
    explicit Round(SdlAudio& audio) : audio_(audio) {}
    SystemOrder order() const override { return SystemOrder::SoundDevice; }
    void BeginFrame() override { audio_.Poll(); }

   private:
    SdlAudio& audio_;
  };

  // SDL_mixer's last step on each buffer of the finished mix, on the audio thread.
  static void LimitMix(void* audio, Uint8* stream, int bytes);
  const Sound* SoundOf(const AudioClip& clip);
  // A channel that is not playing and not about to go round again; more are opened when all are
  // busy, up to a limit. -1 at the limit.
  int FreeChannel();
  // Every listed voice holds its channel; this is the voice while the channel still plays it
  // (paused or not).
  Voice* Live(VoiceId voice);
  const Voice* Live(VoiceId voice) const;
  Uint32 Position(const Voice& v) const;
  void Poll();

  bool audioStarted_ = false;  // SDL's audio subsystem, started even when no device opened
  bool open_ = false;
  AudioBackend* before_ = nullptr;  // the backend before the device opened, back when it closes
  int deviceRate_ = 0;
  Uint16 deviceFormat_ = 0;
  int deviceChannels_ = 0;
  std::unique_ptr<Limiter> limiter_;  // used by the audio thread only
  ClipCache cache_;
  std::map<std::string, std::unique_ptr<Sound>> sounds_;  // by clip name and definition hash
  std::unordered_map<VoiceId, Voice> voices_;
  std::vector<VoiceId> channelVoice_;  // the voice each channel was last given
  VoiceId nextVoice_ = 1;
  Round round_{*this};
};

}  // namespace qv
