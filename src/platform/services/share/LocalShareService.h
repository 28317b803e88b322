#pragma once

#include "platform/services/share/ShareService.h"

namespace qv {

// Sharing on this machine: the screenshot comes from the renderer's last finished frame (headless
// runs have none, so nothing is written); sharing puts the text on the clipboard and shows the
// "panel_share" template with the chooser title as its heading, the text and where the screenshot
// is (within the data folder, as "<data>/screenshot.png").
class LocalShareService final : public ShareService {
 public:
  bool CaptureScreenshot(const std::string& fileName) override;
  void Share(const ShareIntent& intent, const std::string& chooserTitle) override;
};

}  // namespace qv
