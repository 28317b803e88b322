#pragma once

#include <string>
#include <vector>

#include "platform/services/share/ShareService.h"

namespace qv {

// The share service of tests and scenarios: captures succeed when told and nothing is shown;
// every capture and share is written down.
class ScriptedShareService final : public ShareService {
 public:
  struct Shared {
    ShareIntent intent;
    std::string chooserTitle;
  };

  bool CaptureScreenshot(const std::string& fileName) override {
    captures_.push_back(fileName);
    return captureWorks_;
  }
  void Share(const ShareIntent& intent, const std::string& chooserTitle) override {
    shares_.push_back({intent, chooserTitle});
  }

  void SetCaptureWorks(bool works) { captureWorks_ = works; }
  const std::vector<std::string>& captures() const { return captures_; }
  const std::vector<Shared>& shares() const { return shares_; }

 private:
  bool captureWorks_ = true;
  std::vector<std::string> captures_;
  std::vector<Shared> shares_;
};

}  // namespace qv
