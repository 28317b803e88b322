#pragma once

#include <memory>
#include <string>

namespace qv {

// What the system share sheet is asked to send: an action with a stream (a file's address), a
// type, a text and a subject.
struct ShareIntent {
  std::string action;
  std::string stream;
  std::string type;
  std::string text;
  std::string subject;
};

// The operating system's screen capture and share sheet. One service is installed at a time.
class ShareService {
 public:
  virtual ~ShareService() = default;

  // Writes what the screen shows now to DataFolder() + fileName as a PNG; false (and a log line)
  // when there is nothing to capture or the file cannot be written.
  virtual bool CaptureScreenshot(const std::string& fileName) = 0;
  // Offers the intent through a chooser with that title.
  virtual void Share(const ShareIntent& intent, const std::string& chooserTitle) = 0;

  static ShareService& Get();
  static void Install(std::unique_ptr<ShareService> service);
};

}  // namespace qv
