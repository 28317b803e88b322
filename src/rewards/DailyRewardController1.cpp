/*
 * Registers the daily reward clock for content and, on Awake, lets KeepFirst settle which copy its
 * own Instance holds.
 */
#include "rewards/DailyRewardController1.h"

#include "shared/KeepFirst.h"

namespace Plumadon {

qv::Ref<DailyRewardController1> DailyRewardController1::Instance;

static const qv::RegisterComponent<DailyRewardController1> registered("Plumadon.DailyRewardController1");

void DailyRewardController1::Awake() { KeepFirst(Instance, this); }

}  // namespace Plumadon
