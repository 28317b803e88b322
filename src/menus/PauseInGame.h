/*
 * Declares the pause panel component, whose buttons get their listeners in Start, so Fields lists
 * just the references and no handlers.
 */
#pragma once

#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"

// The pause panel of the play scenes: resume, home, the leaderboard and back home.
class PauseInGame : public qv::Component {
 public:
  qv::Ref<qv::Button> btn_Resume;
  qv::Ref<qv::Button> btn_Home;
  qv::Ref<qv::Button> btn_Quit;
  qv::Ref<qv::Button> btn_BackHome;
  // Resume hides this panel; PlayScenes holds a reference of its own through which it shows the
  // panel.
  qv::Ref<qv::GameObject> panel_Pause;

  void Start() override;
  void OnClick_Resume();
  void OnClick_Home();
  void OnClick_Quit();
  void OnClick_BackHome();

  static void Fields(qv::FieldList<PauseInGame, qv::Component>& f) {
    f.Add("btn_Resume", &PauseInGame::btn_Resume)
        .Add("btn_Home", &PauseInGame::btn_Home)
        .Add("btn_Quit", &PauseInGame::btn_Quit)
        .Add("btn_BackHome", &PauseInGame::btn_BackHome)
        .Add("panel_Pause", &PauseInGame::panel_Pause);
  }
};
