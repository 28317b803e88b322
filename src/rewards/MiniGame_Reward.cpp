/*
 * Carries out a won reward; a game that ends here is already stopped when the `_OnRewarded`
 * handlers run.
 */
#include "rewards/MiniGame_Reward.h"

#include "rewards/MiniGame.h"
#include "rewards/MiniGame_Controller.h"

static const qv::RegisterComponent<MiniGame_Reward> registered("MiniGame_Reward");

void MiniGame_Reward::Execute(MiniGame& game, qv::GameObject* parent) {
  Show(parent);
  if (_EndGame && game._Controller) game._Controller->StopGame();
  _OnRewarded.Invoke(*this, this);
}
