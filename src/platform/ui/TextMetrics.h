#pragma once

#include <memory>
#include <string_view>

namespace qv {

// Widths of text in the game's font, for laying text out before it is drawn. The front ends
// install the font's own measure; until one is installed (tests) an estimate from the font's mean
// advance stands in.
class TextMetrics {
 public:
  virtual ~TextMetrics() = default;
  // The width of `text`, one line of UTF-8, at `fontSize`, in the units of the size.
  virtual float Width(std::string_view text, int fontSize) const = 0;

  // The game's bold face averages about 0.62 of its size per character over English text.
  static float Estimate(std::string_view text, int fontSize);

  static const TextMetrics& Get();
  // Null puts the estimate back.
  static void Install(std::unique_ptr<TextMetrics> metrics);
};

}  // namespace qv
