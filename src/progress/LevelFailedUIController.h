#pragma once

#include "battle/GameManagerBehavior.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

// The panel shown when the ship is lost: it counts score and time up, shows the level's best or
// the endless best, and offers a revive (paid by the shield bought before play or by a rewarded
// video watched to the end, once per run), replay and back.
class LevelFailedUIController : public qv::Component {
 public:
  qv::Ref<qv::Label> text_Score;
  qv::Ref<qv::Label> text_Time;
  qv::Ref<qv::Label> text_Bonus;  // only shown, never counted
  qv::Ref<qv::Label> text_Total;
  qv::Ref<qv::Label> text_HighScore;
  qv::Ref<qv::Button> btn_Replay;
  qv::Ref<qv::Button> btn_Back;
  qv::Ref<qv::Button> btn_TakeHeath;  // wired to OnClick_TakeHeath, hidden once a revive was used
  qv::Ref<qv::Button> TakeHeathBtn;   // interactable while a revive can be paid for
  qv::Ref<qv::GameObject> panel_LevelFailedUIController;
  qv::Ref<qv::GameObject> panel_BeforePlay;
  // The ship's root. A battle base cannot name its level's ship, so when it is left empty the
  // panel takes the root of the live ship.
  qv::Ref<qv::GameObject> Player_Ingame;
  qv::Ref<GameManagerBehavior> gameManager;
  bool TextTime = true;  // the time label may still count up
  int countTakeHeath = 0;
  int randomuniads = 0;  // 1: the back button also shows an unrewarded video
  static inline int isTakeHeath = 0;  // 1 while a revive waits for the end of a rewarded video

  void OnClick_Replay();
  void OnClick_Back();
  void OnClick_TakeHeath();
  // The video manager calls this when a rewarded video finished while isTakeHeath is 1.
  void CallBackAfterWatchVideoAds();

  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void Update() override;

  static void Fields(qv::FieldList<LevelFailedUIController, qv::Component>& f);

 private:
  bool CountUp();
  void Revive();
};
