#pragma once

#include "platform/services/share/LocalShareService.h"

namespace qv {

// Sharing in a browser: as on the desktop (the text on the clipboard, the share panel), and the
// screenshot goes to the browser's share sheet where it has one for files (phones), else it is
// downloaded as a file.
class BrowserShareService final : public ShareService {
 public:
  bool CaptureScreenshot(const std::string& fileName) override { return local_.CaptureScreenshot(fileName); }
  void Share(const ShareIntent& intent, const std::string& chooserTitle) override;

 private:
  LocalShareService local_;
};

}  // namespace qv
