/*
 * Keeps the process-wide backend pointer; while it is null, callers share one silent backend made
 * on first use.
 */
#include "platform/audio/AudioBackend.h"

#include "platform/audio/SilentAudio.h"

namespace qv {
namespace {
AudioBackend* chosen = nullptr;
}

AudioBackend& AudioBackend::Current() {
  static SilentAudio silence;
  return chosen ? *chosen : silence;
}

void AudioBackend::Set(AudioBackend* backend) { chosen = backend; }

}  // namespace qv
