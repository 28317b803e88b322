#pragma once

#include <string>

#include "platform/services/share/ShareClipboard.h"

namespace qv {

// The clipboard in a browser: navigator.clipboard takes the text (the browser may refuse, say
// without the page's focus, which the console then tells). Reading it back would need the
// player's leave each time, so the text given last is kept here for Text().
class BrowserClipboard final : public ShareClipboard {
 public:
  void SetText(const std::string& text) override;
  std::string Text() const override { return text_; }

 private:
  std::string text_;
};

}  // namespace qv
