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

  // After a failed time check, the per-frame checks pause this long (real seconds).
  static constexpr double kRetrySeconds = 2;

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
  // Starts CheckTime unless one of ours is still running.
  void StartCheck();

  bool checking_ = false;
  double retryAt_ = 0;  // Time::realtimeAsDouble()
  int closedHandler_ = 0;
};
