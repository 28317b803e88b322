#pragma once

#include <string>

#include "platform/core/GameObject.h"

// The back key of a scene that is left for the main menu (or, in the menu, that opens the quit
// dialog). Listens while its object is active.
class EscapeEvent : public qv::Component {
 public:
  std::string sceneName;  // not empty: the back key loads "Main"
  qv::Ref<qv::GameObject> dialog_load;
  bool leaveTheApplication = false;  // set: the back key shows dialog_load

  void Update() override;
  void OnClick();
  void OnClickBackHome();

  static void Fields(qv::FieldList<EscapeEvent, qv::Component>& f) {
    f.Add("sceneName", &EscapeEvent::sceneName)
        .Add("dialog_load", &EscapeEvent::dialog_load)
        .Add("leaveTheApplication", &EscapeEvent::leaveTheApplication)
        .Handler<&EscapeEvent::OnClick>("OnClick")
        .Handler<&EscapeEvent::OnClickBackHome>("OnClickBackHome");
  }
};
