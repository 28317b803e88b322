/*
 * Holds the one clipboard in use and makes an in-memory one when it is asked for and none is
 * installed.
 */
#include "platform/services/share/ShareClipboard.h"

namespace qv {

namespace {

class MemoryClipboard final : public ShareClipboard {
 public:
  void SetText(const std::string& text) override { text_ = text; }
  std::string Text() const override { return text_; }

 private:
  std::string text_;
};

std::unique_ptr<ShareClipboard>& installed() {
  static std::unique_ptr<ShareClipboard> clipboard;
  return clipboard;
}

}  // namespace

ShareClipboard& ShareClipboard::Get() {
  auto& clipboard = installed();
  if (!clipboard) clipboard = std::make_unique<MemoryClipboard>();
  return *clipboard;
}

// Destroys the previous clipboard, so a reference from an earlier Get must not be used after this.
void ShareClipboard::Install(std::unique_ptr<ShareClipboard> clipboard) { installed() = std::move(clipboard); }

}  // namespace qv
