#pragma once

#include "platform/services/share/ShareClipboard.h"

namespace qv {

// The desktop's clipboard through SDL (needs SDL's video, which the window brings up).
class SdlClipboard final : public ShareClipboard {
 public:
  void SetText(const std::string& text) override;
  std::string Text() const override;
};

}  // namespace qv
