#pragma once

#include "platform/audio/AudioBackend.h"

namespace qv {

// A sound device that makes no sound and keeps nothing: the program's own runs without a sound
// device use it, since the recorder (the default, for tests) keeps every call and a long headless
// run would grow by each sound it played.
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
