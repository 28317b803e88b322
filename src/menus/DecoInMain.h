#pragma once

#include <vector>

#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

// The main menu's state and decoration: the endless button's lock, the gold label, the vibration
// switch, the spin wheel and the decoration chickens that fly in one by one.
class DecoInMain : public qv::Component {
 public:
  // 1 = vibrate when the ship is hit; set to 1 at every start of the main menu and by its switch.
  // Not stored.
  static int CheckVibrate;

  std::vector<qv::Ref<qv::GameObject>> enemy_deco;
  qv::Ref<qv::Button> EndlessBtn;
  int checklevelUnlock = 0;
  qv::Ref<qv::GameObject> UnlockGameObj;
  qv::Ref<qv::GameObject> SpinWheelObj;
  qv::Ref<qv::Label> GoldText;
  qv::Ref<qv::GameObject> VibrateOnObj;
  qv::Ref<qv::GameObject> VibrateOffObj;

  void Start() override;
  void Update() override;

  void OpenSpinWheel();
  void CloseSpinWheel();
  void ShowLB();
  void QuitGame();
  void VibrateOn();
  void VibrateOff();

  static void Fields(qv::FieldList<DecoInMain, qv::Component>& f);

 private:
  qv::Routine ShowDeco(size_t k);
  void ShowVibrate(bool on);

  int shownCoins_ = -1;  // the balance the gold label shows, so it is written only when it changes
};
