/*
 * On enable, works out the payout and shows it; the fraction is dropped, so 57 gives 5.
 */
#include "rewards/EndlessCoinEarn.h"

#include <string>

#include "battle/GameManagerBehavior.h"

static const qv::RegisterComponent<EndlessCoinEarn> registered("EndlessCoinEarn");

void EndlessCoinEarn::OnEnable() {
  coinint = GameManagerBehavior::CoinsEarn / 10;
  if (CoinsEarnText) CoinsEarnText->SetText(std::to_string(coinint));
}
