#pragma once

#include <string>

#include "platform/core/GameObject.h"

// The share button: captures the screen into the data folder and hands it, with a text carrying
// the best score, to the system share sheet. One share runs at a time.
class ShareScreenShot : public qv::Component {
 public:
  static constexpr const char* kChooserTitle = "YO! I Love This Game!";

  bool isProcessing = false;
  std::string ScreenshotName = "screenshot.png";
  std::string shareScore;
  std::string subject = "Quorvex-Plumadon";
  std::string AndroidUrl;

  void ButtonShare();
  void OnDisable() override;

  static void Fields(qv::FieldList<ShareScreenShot, qv::Component>& f);

 private:
  qv::Routine TakeScreenshotAndShare();
};
