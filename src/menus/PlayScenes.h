#pragma once

#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"

// The pause button of the play scenes. Losing the window's focus presses it too.
class PlayScenes : public qv::Component {
 public:
  // 1 while the pause panel is open; the ship reads it when the finger is lifted.
  static int CheckPaused;

  qv::Ref<qv::Button> btn_Pause;
  qv::Ref<qv::GameObject> panel_Pause;

  void Awake() override;
  void Start() override;
  void Update() override;
  void PauseGame();

  static void Fields(qv::FieldList<PlayScenes, qv::Component>& f) {
    f.Add("btn_Pause", &PlayScenes::btn_Pause)
        .Add("panel_Pause", &PlayScenes::panel_Pause)
        .Handler<&PlayScenes::PauseGame>("PauseGame");
  }
};
