#pragma once

#include <cstdint>
#include <string_view>

namespace qv {

class AudioClip;

// One sounding clip on a device channel; 0 is no voice.
using VoiceId = uint32_t;

struct VoiceStart {
  const AudioClip* clip = nullptr;
  std::string_view source;  // the name of the object whose AudioSource plays it
  float volume = 1;         // what the listener hears: 0 silent, 1 full
  float pitch = 1;
  bool loop = false;
  bool oneShot = false;
};

// The sound and vibration device that AudioSources and Handheld talk to. The sources keep their
// own playback clocks (real time, so a paused game still sounds); the backend only makes the
// noise, and lets a non-looping voice end by itself. The headless backend (AudioRecorder) records
// each call; the desktop one plays it.
class AudioBackend {
 public:
  virtual ~AudioBackend() = default;

  virtual VoiceId StartVoice(const VoiceStart& start) = 0;
  virtual void StopVoice(VoiceId voice) = 0;
  virtual void SetVoiceVolume(VoiceId voice, float volume) = 0;
  virtual void SetVoiceLoop(VoiceId voice, bool loop) = 0;
  virtual void PauseVoice(VoiceId voice) = 0;
  virtual void ResumeVoice(VoiceId voice) = 0;
  virtual void Vibrate() = 0;
  // Makes the clip ready to start at once (its samples read or made, converted for the device)
  // and keeps it, so the frame that first plays it does not wait; a backend that makes no sound
  // has nothing to do.
  virtual void Prepare(const AudioClip& clip) { (void)clip; }
  // Engine::Reset: every voice ends and the run's state is forgotten.
  virtual void Reset() = 0;

  // The backend chosen by the front end (the window's sound device, the tests' recorder), or the
  // silent one when none was chosen.
  static AudioBackend& Current();
  // Null goes back to the silent backend.
  static void Set(AudioBackend* backend);
};

}  // namespace qv
