/*
 * Offers a coin reward again after a waiting period or on a later date, both judged by the time
 * server. The stored kTimer value carries the state: empty before the first claim, "Standby" from
 * a press until the server has timed it, then the claim's time of day, with its date under kDate.
 * Each check runs from CheckTime to updateTime, which times a pending claim, opens the button or
 * resumes the countdown. Update only drains the progress display; at zero it starts another check
 * and does not open the button itself.
 */
#include "rewards/DailyReward.h"

#include <ctime>

#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/prefs/Prefs.h"
#include "platform/services/notification/NotificationService.h"
#include "rewards/RewardUIController.h"
#include "rewards/TimeManager.h"
#include "shared/FXSound.h"
#include "shared/StoredKeys.h"

using qv::Prefs;

static const qv::RegisterComponent<DailyReward> registered("DailyReward");

namespace {

void CheckPeriod(const DailyReward& d, std::vector<std::string>& faults) {
  if (TimeSpan::FromHMS(d.hours, d.minutes, d.seconds).ticks <= 0) faults.push_back("the waiting period must be positive");
  if (d.minRewardCoinValue > d.maxRewardCoinValue) faults.push_back("minRewardCoinValue is above maxRewardCoinValue");
}

}  // namespace

void DailyReward::Fields(qv::FieldList<DailyReward, qv::Component>& f) {
  f.Add("timeLabel", &DailyReward::timeLabel)
      .Required()
      .Add("timerButton", &DailyReward::timerButton)
      .Required()
      .Add("_progress", &DailyReward::_progress)
      .Add("hours", &DailyReward::hours)
      .Add("minutes", &DailyReward::minutes)
      .Add("seconds", &DailyReward::seconds)
      .Add("rewardUI", &DailyReward::rewardUI)
      .Add("rewardUIBG", &DailyReward::rewardUIBG)
      .Add("dailyRewardBtn", &DailyReward::dailyRewardBtn)
      .Add("minRewardCoinValue", &DailyReward::minRewardCoinValue)
      .Add("maxRewardCoinValue", &DailyReward::maxRewardCoinValue)
      .Handler<&DailyReward::rewardClicked>("rewardClicked")
      .Handler<&DailyReward::HideRewardUI>("HideRewardUI")
      .Rule<&CheckPeriod>();
}

// Clears what earlier runs scheduled. A reminder that enableButton sets later, from Start or from
// a check, is not touched by this.
void DailyReward::Awake() { qv::NotificationService::Get().CancelAll(); }

void DailyReward::Start() {
  if (dailyRewardBtn) dailyRewardAnimator = dailyRewardBtn->GetComponent<qv::Animator>();
  // Nothing has been claimed yet, so there is no period to measure and the button opens without
  // asking the server.
  if (Prefs::GetString(StoredKeys::kTimer).empty()) {
    enableButton();
    return;
  }
  disableButton();
  StartCoroutine(CheckTime());
}

void DailyReward::Update() {
  if (!_timerIsReady || _timerComplete || Prefs::GetString(StoredKeys::kTimer).empty()) return;
  // _value is the share of the period still left, so a frame takes off its own share: half a
  // second of a 100-second period lowers it by 0.005.
  _value -= qv::Time::deltaTime() / static_cast<float>(_endTime.TotalSeconds());
  if (_progress) _progress->SetFillAmount(_value);
  if (_value <= 0) {
    validateTime();
    // Keeps the following frames from starting a check each while this one is under way.
    // _configTimerSettings clears it again if the server says time remains.
    _timerComplete = true;
  }
}

void DailyReward::OnDestroy() {
  if (closedHandler_) Tandrel::RewardUIController::RewardUIClosed.Remove(closedHandler_);
}

qv::Routine DailyReward::CheckTime() {
  disableButton();
  // This has to follow disableButton, which writes "WAIT". A check that fails leaves the button
  // closed under this text, and rewardClicked ignores presses on it.
  timeLabel->SetText("---");
  if (!TimeManager::sharedInstance) co_return;
  co_await TimeManager::sharedInstance->getTime();
  // The manager may be gone by now, or its request may have failed: the check ends here.
  if (!TimeManager::sharedInstance || !TimeManager::sharedInstance->timeIsValid()) co_return;
  updateTime();
}

void DailyReward::updateTime() {
  const TimeManager& time = *TimeManager::sharedInstance;
  if (Prefs::GetString(StoredKeys::kTimer) == "Standby") {
    // A claim stored with a date too far ahead would keep the button closed until that date,
    // because of the today < claimDate return below. The value stays "Standby", so a later check
    // can still time the claim.
    if (time.serverTimeUtc() > std::time(nullptr) + kClockAheadSeconds) {
      qv::Log::Write("DailyReward: the time server's " + time._currentDate + "/" + time.getCurrentTimeNow() +
                     " is more than an hour ahead of this device's clock; the claim is timed at a later check");
      return;  // as a failed check: nothing stored, the button stays as CheckTime left it
    }
    // The claim counts from the server's answer, not from the press. _configTimerSettings then
    // reads this same time back, finds nothing elapsed and starts the full period.
    Prefs::SetString(StoredKeys::kTimer, time.getCurrentTimeNow());
    Prefs::SetInt(StoredKeys::kDate, time.getCurrentDateNow());
  } else {
    const int claimDate = Prefs::GetInt(StoredKeys::kDate, 0);
    const int today = time.getCurrentDateNow();
    // A later date opens the button whatever is left of the period. Past both returns the dates
    // are equal, so the times of day subtracted in _configTimerSettings belong to one day.
    if (today > claimDate) {
      enableButton();
      return;
    }
    if (today < claimDate) return;
  }
  _configTimerSettings();
}

// With a period of 4 hours, a claim at 10:00:00 and a server time of 11:00:00, one hour has
// elapsed and three remain, so _value becomes 0.75 and the countdown goes on from there. A stored
// time that cannot be read leaves the button closed, as CheckTime set it.
void DailyReward::_configTimerSettings() {
  const std::string claimed = Prefs::GetString(StoredKeys::kTimer);
  const auto start = TimeSpan::ParseTimeOfDay(claimed);
  if (!start) {
    qv::Log::Write("DailyReward: the stored claim time \"" + claimed + "\" is not a time of day");
    return;
  }
  _startTime = *start;
  _endTime = TimeSpan::FromHMS(hours, minutes, seconds);
  const TimeSpan now = *TimeSpan::Parse(TimeManager::sharedInstance->getCurrentTimeNow());
  const TimeSpan elapsed = now - _startTime;
  _remainingTime = _endTime - elapsed;
  setProgressWhereWeLeftOff();
  // A period that is not positive would never drain: it is over at once.
  if (elapsed >= _endTime || _endTime.ticks <= 0) {
    _timerComplete = true;
    enableButton();
  } else {
    _timerComplete = false;
    disableButton();
    _timerIsReady = true;
  }
}

void DailyReward::setProgressWhereWeLeftOff() {
  // The remaining share of the period: (1 / period) / (1 / remaining), 0 once nothing remains.
  if (_remainingTime.ticks <= 0 || _endTime.ticks <= 0) {
    _value = 0;
  } else {
    _value = (1.0f / static_cast<float>(_endTime.TotalSeconds())) / (1.0f / static_cast<float>(_remainingTime.TotalSeconds()));
  }
  if (_progress) _progress->SetFillAmount(_value);
}

void DailyReward::validateTime() {
  qv::Log::Write("==> Validating time to make sure no speed hack!");
  StartCoroutine(CheckTime());
}

void DailyReward::Animate(bool activate) {
  if (!dailyRewardAnimator) return;
  dailyRewardAnimator->SetBool("activate", activate);
  dailyRewardAnimator->SetBool("deactivate", !activate);
}

// The "CLAIM" text is more than a caption: rewardClicked pays only while it is shown. The reminder
// is due 600000 ms, or 10 minutes, after the button opens.
void DailyReward::enableButton() {
  timerButton->interactable = true;
  timeLabel->SetText("CLAIM");
  Animate(true);
  qv::LocalNotification reminder;
  reminder.id = 1;
  reminder.delayMs = 600000;
  reminder.title = "Your gift is ready to be opened";
  reminder.message = "Tap to claim awesome gift";
  reminder.accent = qv::Color{255 / 255.0f, 68 / 255.0f, 68 / 255.0f, 255 / 255.0f};
  reminder.sound = true;
  reminder.vibrate = true;
  reminder.lights = true;
  reminder.largeIcon = "app_icon";
  reminder.channel = "default";
  qv::NotificationService::Get().Schedule(reminder);
}

void DailyReward::disableButton() {
  timerButton->interactable = false;
  timeLabel->SetText("WAIT");
  Animate(false);
}

void DailyReward::rewardClicked() {
  if (timeLabel->text() != "CLAIM") return;
  // This must be stored before the check starts, because updateTime tells a new claim from an old
  // one by it. If the check fails or the game is closed, the value remains, and Start begins a new
  // check for it.
  Prefs::SetString(StoredKeys::kTimer, "Standby");
  StartCoroutine(CheckTime());
  Animate(false);
  FXSound::PlayOnce(&FXSound::ButtonClick);
  // Rounded down to a multiple of 5, so a draw of 19 pays 15.
  const int reward = qv::Random::Range(minRewardCoinValue, maxRewardCoinValue + 1) / 5 * 5;
  ShowRewardUI(reward);
}

void DailyReward::ShowRewardUI(int reward) {
  if (rewardUI) rewardUI->SetActive(true);
  if (rewardUIBG) rewardUIBG->SetActive(true);
  if (auto* popup = rewardUI ? rewardUI->GetComponent<Tandrel::RewardUIController>() : nullptr) popup->Reward(reward);
  if (!closedHandler_) {
    // The handler holds a reference to this component and tests it, so a popup closed after the
    // button has gone calls nothing.
    closedHandler_ = Tandrel::RewardUIController::RewardUIClosed.Add([self = qv::Ref<DailyReward>(this)] {
      if (self) self->OnRewardUIClosed();
    });
  }
}

void DailyReward::OnRewardUIClosed() {
  Tandrel::RewardUIController::RewardUIClosed.Remove(closedHandler_);
  // Back to 0, so that the next reward subscribes again.
  closedHandler_ = 0;
  if (dailyRewardBtn) dailyRewardBtn->SetActive(true);
}

void DailyReward::HideRewardUI() {
  if (rewardUIBG) rewardUIBG->SetActive(false);
  if (auto* popup = rewardUI ? rewardUI->GetComponent<Tandrel::RewardUIController>() : nullptr) popup->Close();
}
