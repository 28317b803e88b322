#pragma once

#include <memory>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"

// The back key of a panel: closes the panel and brings its view back, and/or loads a scene in the
// background. Listens while its object is active; hides Map_View while it is.
class EscapeEventBack : public qv::Component {
 public:
  std::string sceneName;  // loaded in the background by the back key; empty: none
  qv::Ref<qv::GameObject> Map_View;
  qv::Ref<qv::GameObject> Panel;
  bool leaveTheApplication = false;  // set: the back key hides Panel and shows Map_View
  std::shared_ptr<qv::AsyncOperation> async;

  void OnEnable() override;
  void Update() override;
  void OnClick();

  static void Fields(qv::FieldList<EscapeEventBack, qv::Component>& f) {
    f.Add("sceneName", &EscapeEventBack::sceneName)
        .Add("Map_View", &EscapeEventBack::Map_View)
        .Add("Panel", &EscapeEventBack::Panel)
        .Add("leaveTheApplication", &EscapeEventBack::leaveTheApplication)
        .Handler<&EscapeEventBack::OnClick>("OnClick");
  }

 private:
  qv::Routine WatchLoad();
};
