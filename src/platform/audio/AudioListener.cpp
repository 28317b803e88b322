/*
 * Keeps one global volume, clamped to 0..1, and has the sounding sources apply it whenever it is
 * set.
 */
#include "platform/audio/AudioListener.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/Math.h"

namespace qv {
namespace {
float listenerVolume = 1;
}

float AudioListener::volume() { return listenerVolume; }

void AudioListener::SetVolume(float volume) {
  listenerVolume = Mathf::Clamp01(volume);
  AudioSource::ApplyListenerVolume();
}

}  // namespace qv
