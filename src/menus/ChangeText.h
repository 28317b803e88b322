#pragma once

#include <string>

#include "platform/core/GameObject.h"
#include "platform/ui/Label.h"

// The main menu's footer: the rights notice with this year, the maker and the game's title.
class ChangeText : public qv::Component {
 public:
  qv::Ref<qv::Label> changingText;

  void Start() override;
  // The footer for a year: the maker's name and the notice wording come from the configuration.
  static std::string Footer(int year);

  static void Fields(qv::FieldList<ChangeText, qv::Component>& f) { f.Add("changingText", &ChangeText::changingText); }
};
