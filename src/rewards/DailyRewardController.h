#pragma once

#include "rewards/RewardClock.h"
#include "shared/StoredKeys.h"

namespace Plumadon {

// The free reward clock: "VARNO_NEXT_FREE_REWARD_TIME", every 6 hours by default.
class DailyRewardController : public RewardClock {
 public:
  static qv::Ref<DailyRewardController> Instance;

  DailyRewardController() : RewardClock(StoredKeys::kNextFreeRewardTime, 6, 20, 50) {}

  // A later copy removes itself; the first survives scene changes.
  void Awake() override;

  static void Fields(qv::FieldList<DailyRewardController, qv::Component>& f) { ClockFields(f); }
};

}  // namespace Plumadon
