#pragma once

#include <string>

#include "platform/core/GameObject.h"
#include "platform/ui/Label.h"

namespace qv {

// The local share sheet (the "panel_share" template): the chooser's title as the heading, the
// shared text, and where the screenshot was saved, both broken between words to fit their labels.
// Its close button destroys the panel.
class SharePanel : public Component {
 public:
  static constexpr const char* kTemplate = "panel_share";

  Ref<Label> heading;
  Ref<Label> message;
  Ref<Label> screenshot;

  // The panel on show, made from the template when there is none; null (and a log line) when the
  // template cannot be had.
  static SharePanel* Open();
  void Show(const std::string& title, const std::string& text, const std::string& screenshotLine);
  void OnClick_Close();

  void Awake() override;
  void OnDestroy() override;

  static void Fields(FieldList<SharePanel, Component>& f);
};

}  // namespace qv
