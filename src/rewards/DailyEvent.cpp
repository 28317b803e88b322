/*
 * Turns the server's time of day and the number of free ads left into the state of one button.
 * Update is the centre: it paces the time checks, passes a fresh time to Evaluate, which picks the
 * waiting or the active countdown, and then advances that countdown. timerSet is the hand-over
 * between them, raised when a time is ready and lowered by the countdown that used it. A press
 * spends one free ad and starts a video; FreeAdsCallBack then draws the coins and opens the popup.
 */
#include "rewards/DailyEvent.h"

#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/services/ads/RewardedVideoService.h"
#include "progress/DataManager.h"
#include "rewards/RewardUIController.h"
#include "rewards/TimeManager.h"
#include "services/VideoAdManager.h"
#include "shared/FXSound.h"

static const qv::RegisterComponent<DailyEvent> registered("DailyEvent");

namespace {

// Both edges are times of one day, so a window across midnight, such as 22:00:00 to 02:00:00, is
// reported as a fault.
void CheckWindow(const DailyEvent& d, std::vector<std::string>& faults) {
  const auto start = TimeSpan::Parse(d.StartTime), end = TimeSpan::Parse(d.EndTime);
  if (!start) faults.push_back("StartTime \"" + d.StartTime + "\" is not a time of day");
  if (!end) faults.push_back("EndTime \"" + d.EndTime + "\" is not a time of day");
  if (start && end && *end < *start) faults.push_back("EndTime is before StartTime");
  if (d.minRewardCoinValue > d.maxRewardCoinValue) faults.push_back("minRewardCoinValue is above maxRewardCoinValue");
}

TimeSpan ReadWindowEdge(const std::string& text, const char* field) {
  if (auto span = TimeSpan::Parse(text)) return *span;
  qv::Log::Write(std::string("DailyEvent: ") + field + " \"" + text + "\" is not a time of day; 00:00:00 is used");
  return {};
}

// 0 also stands for a missing DataManager. Update and FreeCoinWatchAds test the instance
// themselves first, so they do not take that for a used-up count.
int FreeAds() { return DataManager::Instance ? DataManager::Instance->FreeAdNumber() : 0; }

}  // namespace

void DailyEvent::Fields(qv::FieldList<DailyEvent, qv::Component>& f) {
  f.Add("timerButton", &DailyEvent::timerButton)
      .Required()
      .Add("timeLabel", &DailyEvent::timeLabel)
      .Required()
      .Add("StartTime", &DailyEvent::StartTime)
      .Add("EndTime", &DailyEvent::EndTime)
      .Add("rewardUI", &DailyEvent::rewardUI)
      .Add("rewardUIBG", &DailyEvent::rewardUIBG)
      .Add("dailyRewardBtn", &DailyEvent::dailyRewardBtn)
      .Add("minRewardCoinValue", &DailyEvent::minRewardCoinValue)
      .Add("maxRewardCoinValue", &DailyEvent::maxRewardCoinValue)
      .Add("CountNumAds", &DailyEvent::CountNumAds)
      .Handler<&DailyEvent::FreeCoinWatchAds>("FreeCoinWatchAds")
      .Handler<&DailyEvent::HideRewardUI>("HideRewardUI")
      .Rule<&CheckWindow>();
}

void DailyEvent::Start() {
  if (dailyRewardBtn) dailyRewardAnimator = dailyRewardBtn->GetComponent<qv::Animator>();
  eventStartTime = ReadWindowEdge(StartTime, "StartTime");
  eventEndTime = ReadWindowEdge(EndTime, "EndTime");
  // Any text but "ACTIVE" makes Update keep asking for the time, so this placeholder also starts
  // the cycle.
  disableButton("---");
  StartCheck();
}

void DailyEvent::StartCheck() { checkWanted_ = true; }

// The manager is tested again after the wait, since it may have gone meanwhile. The flag and the
// next start time are set before the result is looked at, so a failed request is repeated after
// kCheckSeconds too.
qv::Routine DailyEvent::CheckTime() {
  if (TimeManager::sharedInstance) co_await TimeManager::sharedInstance->getTime();
  checking_ = false;
  nextCheckAt_ = qv::Time::realtimeAsDouble() + kCheckSeconds;
  if (TimeManager::sharedInstance && TimeManager::sharedInstance->timeIsValid()) updateTime();
}

// Call this only after the manager was found with a valid time, as CheckTime does: neither is
// tested here.
void DailyEvent::updateTime() {
  currentTime = *TimeSpan::ParseTimeOfDay(TimeManager::sharedInstance->getCurrentTimeNow());
  answered_ = true;
  answer_ = currentTime;
  answeredAt_ = qv::Time::realtimeAsDouble();
  timerSet = true;
}

// The remainder carries the clock over midnight: an answer of 23:59:50 read 20 seconds later gives
// 00:00:10.
TimeSpan DailyEvent::ServerTimeNow() const {
  constexpr int64_t kDay = 24 * 3600 * TimeSpan::kTicksPerSecond;
  const auto since = static_cast<int64_t>((qv::Time::realtimeAsDouble() - answeredAt_) * TimeSpan::kTicksPerSecond);
  return {(answer_.ticks + since) % kDay};
}

void DailyEvent::Update() {
  if (timeLabel->text() != "ACTIVE") {
    // Waiting: the time is checked again and again, and the button re-evaluated every frame.
    StartCheck();
    if (answered_ && !timerSet) {
      currentTime = ServerTimeNow();
      timerSet = true;
    }
  }
  if (checkWanted_ && !checking_ && qv::Time::realtimeAsDouble() >= nextCheckAt_) {
    checkWanted_ = false;
    checking_ = true;
    StartCoroutine(CheckTime());
  }
  if (!DataManager::Instance) return;  // no counter to show or to spend
  if (CountNumAds) CountNumAds->SetText(std::to_string(FreeAds()));
  if (timerSet) Evaluate(FreeAds());
  if (countIsReady) startCountdown();
  if (countIsReady2) startCountdown2();
}

// The first row that matches sets the countdown; n above 10 before the window's end matches none.
void DailyEvent::Evaluate(int n) {
  const TimeSpan c = currentTime, s = eventStartTime, e = eventEndTime;
  const bool inside = s <= c && c <= e;
  const bool some = n >= 1 && n <= 10;
  if (inside && some) {
    // If no video is ready the button waits, although time and count would allow it. The "WAIT"
    // label makes Update evaluate again in the next frame, so it opens as soon as a video is
    // there.
    Countdown(e - c, qv::RewardedVideoService::Get().IsReady("rewardedVideo"));
  } else if ((inside || c < s) && (n <= 0 || some)) {
    // With a window from 08:00, 07:00 gives a wait of one hour. Inside the window with no free ads
    // the span is negative, so startCountdown ends in the same frame and asks for another check.
    Countdown(s - c, false);
  } else if (c >= e && n <= 0) {
    Countdown(s - c, true);
    // The refill has to happen in this call: startCountdown2 reads the count again later in the
    // same frame and would switch the button back to "WAIT" at 0.
    DataManager::Instance->AddFreeAdNumber(10);
  } else if (c >= e && n >= 1) {
    // After the window the span is negative as well, so the countdown ends at once but leaves the
    // button active. validateTime then brings the next check and evaluation.
    Countdown(s - c, true);
  }
}

// The waiting and the active countdown never run together: they share tcounter, and each sets the
// button its own way.
void DailyEvent::Countdown(TimeSpan span, bool active) {
  _remainingTime = span;
  tcounter = span.TotalMilliseconds();
  countIsReady = !active;
  countIsReady2 = active;
  Animate(active);
  if (active) {
    enableButton("ACTIVE");
  } else {
    disableButton("WAIT");
  }
}

void DailyEvent::startCountdown() {
  timerSet = false;
  tcounter -= qv::Time::deltaTime() * 1000.0;
  disableButton("WAIT");
  if (tcounter <= 0) {
    countIsReady = false;
    StartCheck();
  }
}

void DailyEvent::startCountdown2() {
  timerSet = false;
  tcounter -= qv::Time::deltaTime() * 1000.0;
  enableButton("ACTIVE");
  if (tcounter <= 0) {
    countIsReady2 = false;
    validateTime();
  }
  // Leaving "ACTIVE" also makes Update resume its time checks, which it does not request while the
  // button is active.
  if (FreeAds() <= 0) {
    countIsReady2 = false;
    disableButton("WAIT");
    Animate(false);
  }
}

void DailyEvent::validateTime() { StartCheck(); }

void DailyEvent::Animate(bool activate) {
  if (!dailyRewardAnimator) return;
  dailyRewardAnimator->SetBool("activate", activate);
  dailyRewardAnimator->SetBool("deactivate", !activate);
}

void DailyEvent::enableButton(const std::string& text) {
  timerButton->interactable = true;
  timeLabel->SetText(text);
}

void DailyEvent::disableButton(const std::string& text) {
  timerButton->interactable = false;
  timeLabel->SetText(text);
}

void DailyEvent::FreeCoinWatchAds() {
  if (!timerButton->interactable || !qv::RewardedVideoService::Get().IsReady("rewardedVideo") ||
      timeLabel->text() != "ACTIVE" || !DataManager::Instance) {
    FXSound::PlayOnce(&FXSound::DisActiveBtn);
    return;
  }
  const int n = FreeAds();
  if (n >= 1 && n <= 10) {
    // The free ad is spent when the video is requested, not when it has been watched; the coins
    // follow in FreeAdsCallBack.
    DataManager::Instance->RemoveFreeAdNumber(1);
    FXSound::PlayOnce(&FXSound::ButtonClick);
    if (auto* ads = qv::FindObjectOfType<VideoAdManager>()) ads->ShowAd("rewardedVideo");
    isFreeAd = 1;
  } else {
    FXSound::PlayOnce(&FXSound::DisActiveBtn);
  }
  if (FreeAds() <= 0) {
    Animate(false);
    // Called directly so that the button closes with the press that spent the last free ad, not a
    // frame later.
    startCountdown();
  }
}

void DailyEvent::FreeAdsCallBack() {
  isFreeAd = 0;
  // Dividing and multiplying by 5 rounds down to a multiple of 5: the default range of 5 to 20
  // pays 5, 10, 15 or 20. A minimum of 7 could still pay 5.
  ShowRewardUI(qv::Random::Range(minRewardCoinValue, maxRewardCoinValue + 1) / 5 * 5);
}

void DailyEvent::ShowRewardUI(int reward) {
  if (rewardUI) rewardUI->SetActive(true);
  if (rewardUIBG) rewardUIBG->SetActive(true);
  if (auto* popup = rewardUI ? rewardUI->GetComponent<Tandrel::RewardUIController>() : nullptr) popup->Reward(reward);
  // A non-zero id means already subscribed, so a second reward before the popup closes adds no
  // second handler.
  if (!closedHandler_) {
    closedHandler_ = Tandrel::RewardUIController::RewardUIClosed.Add([self = qv::Ref<DailyEvent>(this)] {
      if (self) self->OnRewardUIClosed();
    });
  }
}

void DailyEvent::OnRewardUIClosed() {
  Tandrel::RewardUIController::RewardUIClosed.Remove(closedHandler_);
  closedHandler_ = 0;
}

void DailyEvent::HideRewardUI() {
  if (rewardUIBG) rewardUIBG->SetActive(false);
  if (auto* popup = rewardUI ? rewardUI->GetComponent<Tandrel::RewardUIController>() : nullptr) popup->Close();
}

// Hiding the button ends our check routine; the check is asked again for when it shows.
void DailyEvent::OnDisable() {
  if (checking_) checkWanted_ = true;
  checking_ = false;
}

void DailyEvent::OnDestroy() {
  if (closedHandler_) Tandrel::RewardUIController::RewardUIClosed.Remove(closedHandler_);
}
