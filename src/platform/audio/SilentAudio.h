#pragma once

#include "platform/audio/AudioBackend.h"

namespace qv {

// A sound device that makes no sound and keeps nothing: the backend of every run without a sound
// device (headless, or a desktop without one). The tests' recorder keeps every call instead, which a
// long run could not afford.
class SilentAudio final : public AudioBackend {
 public:
  VoiceId StartVoice(const VoiceStart&) override { return nextVoice_++; }
  void StopVoice(VoiceId) override {}
  void SetVoiceVolume(VoiceId, float) override {}
  void SetVoiceLoop(VoiceId, bool) override {}
  void PauseVoice(VoiceId) override {}
  void ResumeVoice(VoiceId) override {}
  void Vibrate() override {}
  void Reset() override {}

 private:
  VoiceId nextVoice_ = 1;
};

}  // namespace qv
