/*
 * Saves the rendered picture into the data folder, and shares by filling the clipboard and opening
 * a panel. Share takes no screenshot itself: it only reports whether the file named by the
 * intent's stream exists. The clipboard is filled first, so the text can be pasted even when no
 * panel opens.
 */
#include "platform/services/share/LocalShareService.h"

#include <filesystem>

#include "platform/core/Log.h"
#include "platform/prefs/DataFolder.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Renderer.h"
#include "platform/services/share/ShareClipboard.h"
#include "platform/services/share/SharePanel.h"

namespace qv {

bool LocalShareService::CaptureScreenshot(const std::string& fileName) {
  const std::string path = DataFolder() + fileName;
  Renderer* renderer = RenderSystem::Get().renderer();
  if (!renderer) {
    Log::Write("Share: no screen to capture; " + path + " not written");
    return false;
  }
  std::error_code ec;
  std::filesystem::create_directories(DataFolder(), ec);
  return renderer->CaptureToFile(path);
}

void LocalShareService::Share(const ShareIntent& intent, const std::string& chooserTitle) {
  ShareClipboard::Get().SetText(intent.text);
  Log::Write("Share: the text is on the clipboard");

  std::string file = intent.stream;
  if (file.starts_with("file://")) file.erase(0, 7);
  std::error_code ec;
  const std::string screenshotLine =
      !file.empty() && std::filesystem::exists(file, ec) ? "Screenshot saved to " + ShownPath(file) : "No screenshot";
  if (SharePanel* panel = SharePanel::Open()) panel->Show(chooserTitle, intent.text, screenshotLine);
}

}  // namespace qv
