#pragma once

#include "battle/GameManagerBehavior.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

// The panel shown over a won level: it shows the score bonus the battle manager paid in coins,
// counts score, time, time bonus, total and coins up on its labels one frame at a time, records
// the level's best and the last finished score, and offers replay, next and back.
class Victory : public qv::Component {
 public:
  qv::Ref<qv::Label> text_Score;
  qv::Ref<qv::Label> text_Time;
  qv::Ref<qv::Label> text_Bonus;
  qv::Ref<qv::Label> text_Total;
  qv::Ref<qv::Label> text_HighScore;
  qv::Ref<qv::Label> text_GOLD;
  qv::Ref<qv::Button> btn_Replay;
  qv::Ref<qv::Button> btn_Next;
  qv::Ref<qv::Button> btn_Back;
  qv::Ref<qv::GameObject> panel_Victory;
  qv::Ref<qv::GameObject> panel_BeforePlay;
  qv::Ref<qv::GameObject> particle;
  qv::Ref<GameManagerBehavior> gameManager;
  bool TextTime = true;  // the time label may still count up
  int bonusScore = 0;    // Score - 10 x TIME
  int totalScore = 0;    // Score + bonusScore
  int GOLDbonus = 0;     // (Score / 1000) x 5
  int randomuniads = 0;  // 1: the back button also shows an interstitial

  void OnClick_Replay();
  void OnClick_Next();
  void OnClick_Back();

  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void Update() override;

  static void Fields(qv::FieldList<Victory, qv::Component>& f);

 private:
  // One rule of the count-up; false when a count label does not read as a number.
  bool CountUp();
  void Finish();
};
