/*
 * Measures text widths with a font handle of its own, so changing the size here leaves the one
 * used for drawing alone. Whatever fails, from starting SDL_ttf to measuring, Width still answers,
 * with the estimate.
 */
#include "platform/sdl/TtfTextMetrics.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <string>

#include "platform/core/Log.h"
#include "platform/sdl/TextTextures.h"

namespace qv {
namespace {

constexpr int kLargestSize = 1000;

}  // namespace

TtfTextMetrics::TtfTextMetrics() {
  // SDL_ttf counts its starts and stops, so this shares it with the text textures.
  if (TTF_Init() != 0) {
    Log::Write(std::string("Text: SDL_ttf does not start, text widths are estimated: ") + TTF_GetError());
    return;
  }
  started_ = true;
  font_ = TTF_OpenFont(TextTextures::kFontPath, 32);
  if (!font_) Log::Write(std::string("Text: no font, text widths are estimated: ") + TTF_GetError());
}

TtfTextMetrics::~TtfTextMetrics() {
  if (font_) TTF_CloseFont(font_);
  if (started_) TTF_Quit();
}

float TtfTextMetrics::Width(std::string_view text, int fontSize) const {
  // Out-of-range sizes are measured at the nearest limit: 0 as 1, 5000 as 1000.
  const int size = std::clamp(fontSize, 1, kLargestSize);
  int width = 0, height = 0;
  // The view need not end in a zero byte, which SDL_ttf needs, hence the string copy.
  if (!font_ || TTF_SetFontSize(font_, size) != 0 || TTF_SizeUTF8(font_, std::string(text).c_str(), &width, &height) != 0)
    return TextMetrics::Estimate(text, size);
  return static_cast<float>(width);
}

}  // namespace qv
