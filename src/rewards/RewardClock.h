#pragma once

#include <string>

#include "platform/core/GameObject.h"
#include "rewards/DateTime.h"

namespace Plumadon {

// A plain interval timer for the menu's controls: the next reward moment kept under a stored key
// in the 64-bit binary date-time form, written as signed decimal text. The two reward clocks differ
// only in their key and defaults.
class RewardClock : public qv::Component {
 public:
  int rewardIntervalHours;
  int rewardIntervalMinutes = 0;
  int rewardIntervalSeconds = 0;
  int minRewardCoinValue;
  int maxRewardCoinValue;

  // Now when the key is empty, or when its text does not read as a moment (said once in the log).
  DateTime NextRewardTime() const { return GetNextRewardTime(DateTime::Now()); }
  // One reading of the clock: "due now" is exactly 0, never a little ahead.
  TimeSpan TimeUntilReward() const {
    const DateTime now = DateTime::Now();
    return GetNextRewardTime(now) - now;
  }
  bool CanRewardNow() const { return TimeUntilReward().ticks <= 0; }
  // The next reward comes one interval from now; saved at once.
  void ResetNextRewardTime();
  // From min to max, both included.
  int GetRandomRewardCoins() const;

 protected:
  RewardClock(const char* key, int hours, int minCoins, int maxCoins)
      : rewardIntervalHours(hours), minRewardCoinValue(minCoins), maxRewardCoinValue(maxCoins), key_(key) {}

  template <class T>
  static void ClockFields(qv::FieldList<T, qv::Component>& f) {
    f.template Add<int>("rewardIntervalHours", &RewardClock::rewardIntervalHours)
        .template Add<int>("rewardIntervalMinutes", &RewardClock::rewardIntervalMinutes)
        .template Add<int>("rewardIntervalSeconds", &RewardClock::rewardIntervalSeconds)
        .template Add<int>("minRewardCoinValue", &RewardClock::minRewardCoinValue)
        .template Add<int>("maxRewardCoinValue", &RewardClock::maxRewardCoinValue);
  }

 private:
  DateTime GetNextRewardTime(DateTime now) const;
  void StoreNextRewardTime(DateTime next);

  const char* key_;
  mutable std::string reported_;  // the unreadable text already logged
};

}  // namespace Plumadon
