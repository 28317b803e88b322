/*
 * Serves text widths from the installed measure, or from an estimate by character count when there
 * is none.
 */
#include "platform/ui/TextMetrics.h"

namespace qv {
namespace {

class EstimatedMetrics final : public TextMetrics {
 public:
  float Width(std::string_view text, int fontSize) const override { return Estimate(text, fontSize); }
};

std::unique_ptr<TextMetrics>& installed() {
  static std::unique_ptr<TextMetrics> metrics;
  return metrics;
}

}  // namespace

float TextMetrics::Estimate(std::string_view text, int fontSize) {
  int characters = 0;
  // "é!" is three bytes but two characters, so at size 40 it measures 0.62 * 40 * 2 = 49.6.
  for (unsigned char c : text) characters += (c & 0xC0) != 0x80;  // continuation bytes add nothing
  return 0.62f * static_cast<float>(fontSize) * static_cast<float>(characters);
}

const TextMetrics& TextMetrics::Get() {
  static const EstimatedMetrics estimate;
  if (installed()) return *installed();
  return estimate;
}

// The previous measure is destroyed here, so a reference from Get() must not be kept across this
// call.
void TextMetrics::Install(std::unique_ptr<TextMetrics> metrics) { installed() = std::move(metrics); }

}  // namespace qv
