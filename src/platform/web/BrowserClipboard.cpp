/*
 * Keeps the last text for reading back and passes it to the page's clipboard.
 */
#include "platform/web/BrowserClipboard.h"

#include <emscripten.h>

namespace qv {
namespace {

EM_JS(void, WriteClipboard, (const char* text), {
  const value = UTF8ToString(text);
  if (!navigator.clipboard) {
    console.warn('Clipboard: this page has no clipboard (it needs https or localhost)');
    return;
  }
  navigator.clipboard.writeText(value).catch(function(error) { console.warn('Clipboard: the text was refused: ' + error); });
});

}  // namespace

void BrowserClipboard::SetText(const std::string& text) {
  // Stored whatever the browser answers, since a refusal comes later and only reaches the console.
  text_ = text;
  WriteClipboard(text.c_str());
}

}  // namespace qv
