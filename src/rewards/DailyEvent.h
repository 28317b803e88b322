#pragma once

#include <string>

#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "rewards/TimeSpan.h"

// The menu's free-coins button: inside a daily window of the time server's clock, each of the
// day's free videos (the free-ad counter) pays a few coins through the reward popup.
class DailyEvent : public qv::Component {
 public:
  // 1 while a free-coins video is being watched.
  static inline int isFreeAd = 0;

  qv::Ref<qv::Button> timerButton;
  qv::Ref<qv::Label> timeLabel;
  std::string StartTime = "08:00:00";
  std::string EndTime = "22:00:00";
  double tcounter = 0;  // milliseconds
  TimeSpan eventStartTime;
  TimeSpan eventEndTime;
  TimeSpan currentTime;
  TimeSpan _remainingTime;
  bool timerSet = false;
  bool countIsReady = false;
  bool countIsReady2 = false;
  qv::Ref<qv::Animator> dailyRewardAnimator;
  qv::Ref<qv::GameObject> rewardUI;
  qv::Ref<qv::GameObject> rewardUIBG;
  qv::Ref<qv::GameObject> dailyRewardBtn;
  int minRewardCoinValue = 5;
  int maxRewardCoinValue = 20;
  qv::Ref<qv::Label> CountNumAds;

  // A time check starts at most this often (real seconds) and never while one is in flight.
  // Between answers the button follows the last answer's time of day counted on by the real
  // clock, so it turns "ACTIVE" in the frame it would have with an answer every frame.
  static constexpr double kCheckSeconds = 3;

  void FreeCoinWatchAds();
  // A free-coins video was watched to the end.
  void FreeAdsCallBack();
  void ShowRewardUI(int reward);
  void HideRewardUI();

  void Start() override;
  void Update() override;
  void OnDisable() override;
  void OnDestroy() override;

  static void Fields(qv::FieldList<DailyEvent, qv::Component>& f);

 private:
  qv::Routine CheckTime();
  void updateTime();
  void enableButton(const std::string& text);
  void disableButton(const std::string& text);
  void startCountdown();
  void startCountdown2();
  void validateTime();
  void OnRewardUIClosed();
  void Evaluate(int freeAds);
  void Countdown(TimeSpan span, bool active);
  void Animate(bool activate);
  // Asks for a time check: it starts as soon as the pace allows.
  void StartCheck();
  // The server's time of day now, from the last answer and the real time since.
  TimeSpan ServerTimeNow() const;

  bool checkWanted_ = false;
  bool checking_ = false;
  double nextCheckAt_ = 0;  // Time::realtimeAsDouble()
  bool answered_ = false;
  TimeSpan answer_;
  double answeredAt_ = 0;
  int closedHandler_ = 0;
};
