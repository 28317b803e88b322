/*
 * Declares the main menu component, whose click methods are published by name through Fields
 * instead of being added as listeners in code.
 */
#pragma once

#include "platform/core/GameObject.h"

// The main menu's buttons: start, endless, settings, leaderboard, free coins and quit.
class Main : public qv::Component {
 public:
  // OnClick_Setting activates both panels, and either may be unset. OnClick_CloseSetting does not
  // touch them.
  qv::Ref<qv::GameObject> panel_Setting1;
  qv::Ref<qv::GameObject> panel_Setting2;
  // Start draws this anew, so a value set through Fields does not last beyond it.
  int randomads = 0;  // 1: the endless button shows an unrewarded video, 2: an interstitial

  void Start() override;
  void OnClick_Start();
  void OnClick_StartEndless();
  void OnClick_Setting();
  void OnClick_CloseSetting();
  void OnClick_LeaderBoard();
  void OnClick_FreeCoins();
  void OnClick_Exit();

  static void Fields(qv::FieldList<Main, qv::Component>& f) {
    f.Add("panel_Setting1", &Main::panel_Setting1)
        .Add("panel_Setting2", &Main::panel_Setting2)
        .Add("randomads", &Main::randomads)
        .Handler<&Main::OnClick_Start>("OnClick_Start")
        .Handler<&Main::OnClick_StartEndless>("OnClick_StartEndless")
        .Handler<&Main::OnClick_Setting>("OnClick_Setting")
        .Handler<&Main::OnClick_CloseSetting>("OnClick_CloseSetting")
        .Handler<&Main::OnClick_LeaderBoard>("OnClick_LeaderBoard")
        .Handler<&Main::OnClick_FreeCoins>("OnClick_FreeCoins")
        .Handler<&Main::OnClick_Exit>("OnClick_Exit");
  }
};
