#include "platform/audio/AudioBackend.h"

#include "platform/headless/AudioRecorder.h"

namespace qv {
namespace {
AudioBackend* chosen = nullptr;
}

AudioBackend& AudioBackend::Current() { return chosen ? *chosen : AudioRecorder::Instance(); }

void AudioBackend::Set(AudioBackend* backend) { chosen = backend; }

}  // namespace qv
