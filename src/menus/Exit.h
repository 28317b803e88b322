#pragma once

#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"

// The quit dialog of the main menu: yes ends the game, no closes the dialog.
class Exit : public qv::Component {
 public:
  qv::Ref<qv::Button> btn_Yes;
  qv::Ref<qv::Button> btn_No;
  qv::Ref<qv::GameObject> panel_Exit;
  qv::Ref<qv::GameObject> ViewMain;

  void Start() override;
  void OnClick_No();

  static void Fields(qv::FieldList<Exit, qv::Component>& f) {
    f.Add("btn_Yes", &Exit::btn_Yes)
        .Add("btn_No", &Exit::btn_No)
        .Add("panel_Exit", &Exit::panel_Exit)
        .Add("ViewMain", &Exit::ViewMain)
        .Handler<&Exit::OnClick_No>("OnClick_No");
  }
};
