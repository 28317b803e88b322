/*
 * Plays clips through the current backend while keeping each voice's position on the source's own
 * clock. Play and PlayOneShot start voices, and UpdateSounding keeps the source on the shared
 * AudioClock's list while it holds one. At the start of a frame the clock advances the listed
 * sources by unscaled time, then drops those with no voice left. Code that adds or stops voices
 * has to finish with UpdateSounding, or the list and sounding_ disagree.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioListener.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"

namespace qv {

// Moves the sounding sources on at the start of each frame by the frame's real time, and ends the
// backend's run with the engine's.
class AudioClock final : public EngineSystem {
 public:
  static AudioClock& Get() {
    // Never destroyed: sources stopped while the program's statics go away may still call it.
    static auto* clock = new AudioClock;
    return *clock;
  }
  void Add(AudioSource* s) { sounding_.push_back(s); }
  void Remove(AudioSource* s) { std::erase(sounding_, s); }

  SystemOrder order() const override { return SystemOrder::AudioClock; }
  void BeginFrame() override {
    const double seconds = Time::unscaledDeltaTime();
    for (AudioSource* s : sounding_) s->Advance(seconds);
    // Sources leave the list in a second pass, so it does not change while being walked. The flag
    // is cleared by hand here because UpdateSounding would erase from the same list.
    std::erase_if(sounding_, [](AudioSource* s) {
      if (s->main_.id || !s->oneShots_.empty()) return false;
      s->sounding_ = false;
      return true;
    });
  }
  void Reset() override {
    // Set before the backend resets, so the volume calls still refer to voices it knows.
    AudioListener::SetVolume(1);
    AudioBackend::Current().Reset();
  }
  void ApplyVolumes() {
    for (AudioSource* s : sounding_) s->ApplyVolume();
  }

 private:
  AudioClock() { Engine::AddSystem(this); }
  std::vector<AudioSource*> sounding_;
};

namespace {
// Registered before the first frame, so Engine::Reset clears the recorder even in a run that has
// not played anything yet.
[[maybe_unused]] const bool clockRegistered = (AudioClock::Get(), true);

constexpr double kEndSlack = 1e-6;  // frame times summed in floats land a hair short of a length
}  // namespace

AudioSource::~AudioSource() {
  // The clock holds raw pointers, so a source must leave its list before it dies.
  if (sounding_) AudioClock::Get().Remove(this);
}

AudioSource::Voice AudioSource::Start(const std::shared_ptr<AudioClip>& clip, float volumeScale, bool oneShot) {
  Voice v;
  v.clip = clip;
  // The voice keeps its own copy, so a later SetPitch does not affect it. A negative pitch becomes
  // 0, which holds the position still: a clip with a length then lasts until it is stopped.
  v.pitch = std::max(pitch_, 0.0f);
  v.volumeScale = std::max(volumeScale, 0.0f);
  VoiceStart start;
  start.clip = clip.get();
  start.source = name();
  start.volume = Loudness(v);
  start.pitch = v.pitch;
  start.loop = !oneShot && loop_;
  start.oneShot = oneShot;
  v.id = AudioBackend::Current().StartVoice(start);
  return v;
}

void AudioSource::Play() {
  if (!clip_ || !isActiveAndEnabled()) return;
  // Only the main voice is cut, so one-shots play on. On a restart sounding_ stays true
  // throughout, and the source keeps its place on the clock's list.
  StopMain();
  main_ = Start(clip_, 1, false);
  UpdateSounding();
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& clip, float volumeScale) {
  if (!clip || !isActiveAndEnabled()) return;
  oneShots_.push_back(Start(clip, volumeScale, true));
  UpdateSounding();
}

void AudioSource::StopMain() {
  if (!main_.id) return;
  AudioBackend::Current().StopVoice(main_.id);
  // Clearing the id marks the main voice as gone; the callers then bring the clock's list up to
  // date.
  main_ = Voice{};
}

void AudioSource::Stop() {
  StopMain();
  for (const Voice& v : oneShots_) AudioBackend::Current().StopVoice(v.id);
  oneShots_.clear();
  UpdateSounding();
}

void AudioSource::Pause() {
  auto pause = [](Voice& v) {
    if (v.id && !v.paused) {
      // A paused voice keeps its id, so the source stays on the clock's list while Advance skips
      // that voice.
      v.paused = true;
      AudioBackend::Current().PauseVoice(v.id);
    }
  };
  pause(main_);
  for (Voice& v : oneShots_) pause(v);
}

void AudioSource::UnPause() {
  auto resume = [](Voice& v) {
    if (v.id && v.paused) {
      v.paused = false;
      AudioBackend::Current().ResumeVoice(v.id);
    }
  };
  resume(main_);
  for (Voice& v : oneShots_) resume(v);
}

bool AudioSource::isPlaying() const {
  if (main_.id && !main_.paused) return true;
  return std::any_of(oneShots_.begin(), oneShots_.end(), [](const Voice& v) { return !v.paused; });
}

float AudioSource::time() const { return main_.id ? static_cast<float>(main_.position) : 0.0f; }

void AudioSource::SetClip(std::shared_ptr<AudioClip> clip) {
  // Setting the same clip again lets it play on.
  if (clip != clip_) StopMain();
  clip_ = std::move(clip);
  UpdateSounding();
}

void AudioSource::SetVolume(float volume) {
  volume_ = Mathf::Clamp01(volume);
  ApplyVolume();
}

void AudioSource::SetMute(bool mute) {
  mute_ = mute;
  ApplyVolume();
}

void AudioSource::SetLoop(bool loop) {
  loop_ = loop;
  // Advance reads loop_ every frame, so the device has to be told as well or the two would
  // disagree about when the clip ends.
  if (main_.id) AudioBackend::Current().SetVoiceLoop(main_.id, loop);
}

float AudioSource::Loudness(const Voice& v) const {
  // The factors multiply: volume 0.5, scale 0.8 and listener 0.5 give 0.2.
  return mute_ ? 0 : volume_ * v.volumeScale * AudioListener::volume();
}

void AudioSource::ApplyListenerVolume() { AudioClock::Get().ApplyVolumes(); }

void AudioSource::ApplyVolume() {
  if (main_.id) AudioBackend::Current().SetVoiceVolume(main_.id, Loudness(main_));
  for (const Voice& v : oneShots_) AudioBackend::Current().SetVoiceVolume(v.id, Loudness(v));
}

void AudioSource::OnEnable() {
  if (playOnAwake_) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::UpdateSounding() {
  const bool sounding = main_.id || !oneShots_.empty();
  // Acting only on a change keeps the source on the list at most once.
  if (sounding == sounding_) return;
  sounding_ = sounding;
  if (sounding) {
    AudioClock::Get().Add(this);
  } else {
    AudioClock::Get().Remove(this);
  }
}

void AudioSource::Advance(double seconds) {
  auto ended = [seconds](Voice& v, bool loop) {
    if (v.paused) return false;
    v.position += seconds * v.pitch;
    const double length = v.clip->length();
    if (v.position + kEndSlack < length) return false;
    // A clip of length 0 ends even when looping, since fmod by 0 gives NaN.
    if (!loop || length <= 0) return true;
    // The overshoot carries into the next round: with length 2, a position of 2.25 becomes 0.25.
    v.position = std::fmod(v.position, length);
    return false;
  };
  // No StopVoice is sent for a voice that ran out, as the backend lets a non-looping voice end by
  // itself.
  if (main_.id && ended(main_, loop_)) main_ = Voice{};
  std::erase_if(oneShots_, [&](Voice& v) { return ended(v, false); });
}

static const RegisterComponent<AudioSource> registered("AudioSource");

}  // namespace qv
