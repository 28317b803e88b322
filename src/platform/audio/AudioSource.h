#pragma once

#include <memory>
#include <vector>

#include "platform/audio/AudioBackend.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"

namespace qv {

// A channel that plays sound from its object: one main clip (Play, optionally looping) and any
// number of one-shots on top (PlayOneShot), which overlap. Playback runs on real time like sound on
// a device: a time scale of 0 does not stop it. Hiding the object or disabling the source stops
// everything it plays; showing it again plays the clip if playOnAwake is set.
class AudioSource : public Component {
 public:
  ~AudioSource() override;

  // Starts the clip from the beginning (again, if it was playing); nothing without a clip or
  // while the source is not active and enabled.
  void Play();
  // Plays the clip once over whatever is sounding, at the source's volume × volumeScale.
  void PlayOneShot(const std::shared_ptr<AudioClip>& clip, float volumeScale = 1);
  // Stops the main clip and every one-shot.
  void Stop();
  void Pause();
  void UnPause();

  // The main clip or a one-shot is sounding (a paused source is not playing).
  bool isPlaying() const;
  // Seconds into the main clip; 0 when it is not playing.
  float time() const;

  const std::shared_ptr<AudioClip>& clip() const { return clip_; }
  // A new clip ends the main clip that was playing (one-shots go on).
  void SetClip(std::shared_ptr<AudioClip> clip);
  float volume() const { return volume_; }
  void SetVolume(float volume);  // clamped to 0..1
  float pitch() const { return pitch_; }
  // Playback speed of the voices started from now on.
  void SetPitch(float pitch) { pitch_ = pitch; }
  bool loop() const { return loop_; }
  void SetLoop(bool loop);
  bool playOnAwake() const { return playOnAwake_; }
  void SetPlayOnAwake(bool play) { playOnAwake_ = play; }
  bool mute() const { return mute_; }
  void SetMute(bool mute);

  void OnEnable() override;
  void OnDisable() override;

  // The listener's volume changed: every sounding voice takes it on.
  static void ApplyListenerVolume();

  static void Fields(FieldList<AudioSource, Component>& f) {
    f.Add("clip", &AudioSource::clip_)
        .Add("volume", &AudioSource::volume_)
        .Add("pitch", &AudioSource::pitch_)
        .Add("loop", &AudioSource::loop_)
        .Add("playOnAwake", &AudioSource::playOnAwake_)
        .Add("mute", &AudioSource::mute_);
  }

 private:
  friend class AudioClock;

  struct Voice {
    VoiceId id = 0;
    std::shared_ptr<AudioClip> clip;
    double position = 0;
    float pitch = 1;
    float volumeScale = 1;
    bool paused = false;
  };

  Voice Start(const std::shared_ptr<AudioClip>& clip, float volumeScale, bool oneShot);
  void StopMain();
  float Loudness(const Voice& v) const;
  void ApplyVolume();
  void UpdateSounding();
  // Moves every voice on by real seconds and lets the finished ones go.
  void Advance(double seconds);

  std::shared_ptr<AudioClip> clip_;
  float volume_ = 1;
  float pitch_ = 1;
  bool loop_ = false;
  bool playOnAwake_ = false;
  bool mute_ = false;

  Voice main_;  // id 0 when the main clip is not playing
  std::vector<Voice> oneShots_;
  bool sounding_ = false;  // on the audio clock's list
};

}  // namespace qv
