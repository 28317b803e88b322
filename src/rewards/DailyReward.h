#pragma once

#include <string>

#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "rewards/TimeSpan.h"

// The menu's gift button: a claim pays a random number of coins through the reward popup and
// starts a waiting period measured against the time server ("_timer" holds the claim's time of
// day, "_date" its date). The bar drains locally; when it runs out the server is asked again.
class DailyReward : public qv::Component {
 public:
  qv::Ref<qv::Label> timeLabel;
  qv::Ref<qv::Button> timerButton;
  qv::Ref<qv::Image> _progress;
  int hours = 0;
  int minutes = 0;
  int seconds = 0;
  bool _timerComplete = false;
  bool _timerIsReady = false;
  TimeSpan _startTime;
  TimeSpan _endTime;
  TimeSpan _remainingTime;
  float _value = 0;
  qv::Ref<qv::GameObject> rewardUI;
  qv::Ref<qv::GameObject> rewardUIBG;
  qv::Ref<qv::GameObject> dailyRewardBtn;
  qv::Ref<qv::Animator> dailyRewardAnimator;
  int minRewardCoinValue = 20;
  int maxRewardCoinValue = 50;

  // A claim is never timed by a server clock further ahead of the device's than this: a claim
  // dated in the future would keep the gift locked until that day. An hour covers a device clock
  // set by hand to a wrong zone or summer time.
  static constexpr int64_t kClockAheadSeconds = 3600;

  void rewardClicked();
  void ShowRewardUI(int reward);
  void HideRewardUI();

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  static void Fields(qv::FieldList<DailyReward, qv::Component>& f);

 private:
  void enableButton();
  void disableButton();
  qv::Routine CheckTime();
  void updateTime();
  void _configTimerSettings();
  void setProgressWhereWeLeftOff();
  void validateTime();
  void OnRewardUIClosed();
  void Animate(bool activate);

  int closedHandler_ = 0;  // our subscription to the popup's closed event, 0 when none
};
