#pragma once

#include "rewards/RewardClock.h"
#include "shared/StoredKeys.h"

namespace Plumadon {

// The daily reward clock: "VARNO_NEXT_DAILY_REWARD_TIME", every 24 hours by default.
class DailyRewardController1 : public RewardClock {
 public:
  static qv::Ref<DailyRewardController1> Instance;

  DailyRewardController1() : RewardClock(StoredKeys::kNextDailyRewardTime, 24, 5, 20) {}

  // A later copy removes itself; the first survives scene changes.
  void Awake() override;

  static void Fields(qv::FieldList<DailyRewardController1, qv::Component>& f) { ClockFields(f); }
};

}  // namespace Plumadon
