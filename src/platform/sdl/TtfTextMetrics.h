#pragma once

#include "platform/ui/TextMetrics.h"

typedef struct _TTF_Font TTF_Font;

namespace qv {

// Widths in the font the labels are drawn in (TextTextures::kFontPath), measured by SDL2_ttf at
// the size asked for. Without the font (logged once) it measures as the estimate does.
class TtfTextMetrics final : public TextMetrics {
 public:
  TtfTextMetrics();
  ~TtfTextMetrics() override;
  TtfTextMetrics(const TtfTextMetrics&) = delete;
  TtfTextMetrics& operator=(const TtfTextMetrics&) = delete;

  float Width(std::string_view text, int fontSize) const override;

 private:
  bool started_ = false;
  TTF_Font* font_ = nullptr;
};

}  // namespace qv
