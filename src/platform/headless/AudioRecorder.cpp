/*
 * Turns calls on the sound device into a list of events, using a stored event per live voice that
 * holds its source, clip, volume and looping. A setter changes that stored event first and Record
 * then copies it into the list, so an entry shows the voice after the call.
 */
#include "platform/headless/AudioRecorder.h"

#include <algorithm>

#include "platform/audio/AudioClip.h"
#include "platform/core/Time.h"

namespace qv {

AudioRecorder& AudioRecorder::Instance() {
  // Never destroyed: sources stopped while the program's statics go away may still call it.
  static auto* recorder = new AudioRecorder;
  return *recorder;
}

int AudioRecorder::Count(AudioEventKind kind, std::string_view clip) const {
  return static_cast<int>(
      std::count_if(events_.begin(), events_.end(), [&](const AudioEvent& e) { return e.kind == kind && e.clip == clip; }));
}

// nextVoice_ keeps counting, so a late call with an id from before the clear matches no new voice
// and records nothing.
void AudioRecorder::Clear() {
  events_.clear();
  voices_.clear();
  vibrations_ = 0;
}

VoiceId AudioRecorder::StartVoice(const VoiceStart& start) {
  const VoiceId id = nextVoice_++;
  AudioEvent& e = voices_[id];
  e.source = start.source;
  // A start without a clip is still recorded, under an empty clip name.
  e.clip = start.clip ? start.clip->name() : std::string();
  e.volume = start.volume;
  e.loop = start.loop;
  Record(id, start.oneShot ? AudioEventKind::OneShot : AudioEventKind::Play);
  return id;
}

void AudioRecorder::StopVoice(VoiceId voice) {
  // Recorded before the erase, since Record looks the voice up and drops ids it can't find.
  Record(voice, AudioEventKind::Stop);
  voices_.erase(voice);
}

void AudioRecorder::SetVoiceVolume(VoiceId voice, float volume) {
  if (auto it = voices_.find(voice); it != voices_.end()) it->second.volume = volume;
  Record(voice, AudioEventKind::Volume);
}

void AudioRecorder::SetVoiceLoop(VoiceId voice, bool loop) {
  if (auto it = voices_.find(voice); it != voices_.end()) it->second.loop = loop;
  Record(voice, AudioEventKind::Loop);
}

void AudioRecorder::PauseVoice(VoiceId voice) { Record(voice, AudioEventKind::Pause); }

void AudioRecorder::ResumeVoice(VoiceId voice) { Record(voice, AudioEventKind::Resume); }

void AudioRecorder::Vibrate() {
  ++vibrations_;
  // A vibration has no voice, so it bypasses Record.
  events_.push_back({AudioEventKind::Vibrate, {}, {}, 0, false, Time::frameCount()});
}

void AudioRecorder::Record(VoiceId voice, AudioEventKind kind) {
  auto it = voices_.find(voice);
  if (it == voices_.end()) return;  // a voice of a run that Reset forgot
  AudioEvent e = it->second;
  e.kind = kind;
  e.frame = Time::frameCount();
  events_.push_back(std::move(e));
}

}  // namespace qv
