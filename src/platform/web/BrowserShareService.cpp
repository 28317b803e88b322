/*
 * Shares through the local service first, then offers the attached file to the browser. The file
 * is read from Emscripten's file system into a blob, which goes to the share sheet or becomes a
 * download.
 */
#include "platform/web/BrowserShareService.h"

#include <emscripten.h>

#include <filesystem>

namespace qv {
namespace {

EM_JS(void, OfferFile, (const char* path, const char* type, const char* text, const char* subject), {
  const file = UTF8ToString(path);
  const bytes = FS.readFile(file);
  const name = file.substring(file.lastIndexOf('/') + 1);
  const blob = new Blob([bytes], {type: UTF8ToString(type)});
  const download = function() {
    const link = document.createElement('a');
    link.href = URL.createObjectURL(blob);
    link.download = name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    // The click only starts the download, so the URL is kept alive for ten seconds before it is
    // released.
    setTimeout(function() { URL.revokeObjectURL(link.href); }, 10000);
  };
  const shared = {files: [new File([blob], name, {type: blob.type})], text: UTF8ToString(text), title: UTF8ToString(subject)};
  if (navigator.canShare && navigator.canShare(shared)) {
    navigator.share(shared).catch(function(error) {
      if (error.name !== 'AbortError') download();  // AbortError: the player closed the sheet
    });
  } else {
    download();
  }
});

}  // namespace

void BrowserShareService::Share(const ShareIntent& intent, const std::string& chooserTitle) {
  local_.Share(intent, chooserTitle);
  std::string file = intent.stream;
  if (file.starts_with("file://")) file.erase(0, 7);
  std::error_code ec;
  // With the error code, a failed lookup counts as no file instead of throwing, and the share ends
  // with the local part.
  if (file.empty() || !std::filesystem::exists(file, ec)) return;
  OfferFile(file.c_str(), intent.type.c_str(), intent.text.c_str(), intent.subject.c_str());
}

}  // namespace qv
