#pragma once

#include <memory>
#include <string>

namespace qv {

// The system clipboard's text. Until the desktop installs its own, the text is kept in memory
// (headless runs and tests).
class ShareClipboard {
 public:
  virtual ~ShareClipboard() = default;
  virtual void SetText(const std::string& text) = 0;
  virtual std::string Text() const = 0;

  static ShareClipboard& Get();
  // Null puts a fresh in-memory clipboard back.
  static void Install(std::unique_ptr<ShareClipboard> clipboard);
};

}  // namespace qv
