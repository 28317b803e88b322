/*
 * Keeps the time of the next reward as text in the preferences, under the clock's key, and draws
 * the reward's coins.
 */
#include "rewards/RewardClock.h"

#include <charconv>

#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/prefs/Prefs.h"

namespace Plumadon {

DateTime RewardClock::GetNextRewardTime(DateTime now) const {
  const std::string text = qv::Prefs::GetString(key_, "");
  if (text.empty()) return now;
  int64_t data = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), data);
  std::optional<DateTime> next;
  // The whole text must be a number: "123x" stops at the x and is refused.
  if (ec == std::errc() && end == text.data() + text.size()) next = DateTime::FromBinary(data);
  if (next) return *next;
  // Remembering the bad text logs it once, however often the time is asked for.
  if (reported_ != text) {
    reported_ = text;
    qv::Log::Write(std::string(key_) + ": \"" + text + "\" is not a stored date and time; the reward is due now");
  }
  return now;
}

void RewardClock::StoreNextRewardTime(DateTime next) {
  qv::Prefs::SetString(key_, std::to_string(next.ToBinary()));
  qv::Prefs::Save();
}

void RewardClock::ResetNextRewardTime() {
  StoreNextRewardTime(DateTime::Now() + TimeSpan::FromHMS(rewardIntervalHours, rewardIntervalMinutes, rewardIntervalSeconds));
}

// The + 1 lets the maximum itself be drawn: 5 to 10 calls Range(5, 11).
int RewardClock::GetRandomRewardCoins() const { return qv::Random::Range(minRewardCoinValue, maxRewardCoinValue + 1); }

}  // namespace Plumadon
