#include "platform/audio/Limiter.h"

#include <algorithm>
#include <cmath>

namespace qv {

Limiter::Limiter(int rate) : recovery_(1.0f - std::exp(-1.0f / (kReleaseSeconds * static_cast<float>(rate)))) {}

void Limiter::Process(float* samples, size_t frames, int channels) {
  const size_t width = static_cast<size_t>(channels);
  for (size_t i = 0; i < frames; ++i) {
    float* frame = samples + i * width;
    float peak = 0;
    for (size_t c = 0; c < width; ++c) peak = std::max(peak, std::fabs(frame[c]));
    gain_ += (1.0f - gain_) * recovery_;
    if (peak * gain_ > kCeiling) gain_ = kCeiling / peak;
    // Both channels take the same gain, so a loud sound on one side does not move the picture.
    for (size_t c = 0; c < width; ++c) frame[c] *= gain_;
  }
}

}  // namespace qv
