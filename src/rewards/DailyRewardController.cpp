/*
 * Registers the free reward clock for content and, on Awake, lets KeepFirst settle which copy
 * Instance holds.
 */
#include "rewards/DailyRewardController.h"

#include "shared/KeepFirst.h"

namespace Plumadon {

qv::Ref<DailyRewardController> DailyRewardController::Instance;

static const qv::RegisterComponent<DailyRewardController> registered("Plumadon.DailyRewardController");

void DailyRewardController::Awake() { KeepFirst(Instance, this); }

}  // namespace Plumadon
