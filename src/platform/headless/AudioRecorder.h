#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/audio/AudioBackend.h"

namespace qv {

enum class AudioEventKind { Play, OneShot, Stop, Volume, Loop, Pause, Resume, Vibrate };

// One call the game made on the sound device, as tests and scenarios read it back.
struct AudioEvent {
  AudioEventKind kind = AudioEventKind::Play;
  std::string source;  // the playing object's name; empty for a vibration
  std::string clip;    // empty for a vibration
  float volume = 0;    // the voice's volume after the call
  bool loop = false;   // the voice's looping after the call
  int frame = 0;       // Time::frameCount() when it happened
};

// The headless sound device: no sound, every call recorded in order. It is the default backend,
// so tests see what the game asked for without any set-up; Engine::Reset forgets the record.
class AudioRecorder final : public AudioBackend {
 public:
  static AudioRecorder& Instance();

  const std::vector<AudioEvent>& events() const { return events_; }
  // How many events of that kind name the clip.
  int Count(AudioEventKind kind, std::string_view clip) const;
  int vibrations() const { return vibrations_; }
  void Clear();

  VoiceId StartVoice(const VoiceStart& start) override;
  void StopVoice(VoiceId voice) override;
  void SetVoiceVolume(VoiceId voice, float volume) override;
  void SetVoiceLoop(VoiceId voice, bool loop) override;
  void PauseVoice(VoiceId voice) override;
  void ResumeVoice(VoiceId voice) override;
  void Vibrate() override;
  void Reset() override { Clear(); }

 private:
  // The voice's last event stands for the voice: later events copy it and change one thing.
  void Record(VoiceId voice, AudioEventKind kind);

  std::vector<AudioEvent> events_;
  std::unordered_map<VoiceId, AudioEvent> voices_;
  VoiceId nextVoice_ = 1;
  int vibrations_ = 0;
};

}  // namespace qv
