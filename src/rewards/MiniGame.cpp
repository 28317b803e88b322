/*
 * Gathers the rewards below `_Rewards` into mRewards, draws among them by weight and passes round
 * requests to the game, through its controller when there is one. SetupGame has to run before a
 * draw, because ApplyLayout fills the list there. Derived games join in through the virtual
 * FilterRewards, StartRound and CancelRound.
 */
#include "rewards/MiniGame.h"

#include "platform/core/Random.h"
#include "rewards/MiniGame_Controller.h"
#include "rewards/MiniGame_Reward.h"

static const qv::RegisterComponent<MiniGame> registered("MiniGame");
static const RegisterEventHandler<MiniGame, &MiniGame::EnableGameObject, qv::GameObject*> enableHandler("EnableGameObject");
static const RegisterEventHandler<MiniGame, &MiniGame::DeactivateGameObject, qv::GameObject*> deactivateHandler(
    "DeactivateGameObject");

void MiniGame::Fields(qv::FieldList<MiniGame, qv::Component>& f) {
  MiniGameFields(f);
  f.Handler<&MiniGame::SetupGame>("SetupGame").Handler<&MiniGame::TryPlayingRound>("TryPlayingRound");
}

void MiniGame::OnEnable() {
  if (_SetupGameOnEnable) StartCoroutine(SetupNextFrame());
}

qv::Routine MiniGame::SetupNextFrame() {
  co_await qv::NextFrame{};
  SetupGame();
}

void MiniGame::SetupGame() {
  ApplyLayout();
  _OnStart.Invoke(*this);
}

void MiniGame::ApplyLayout() {
  mRewards.clear();
  if (_Rewards) {
    std::vector<MiniGame_Reward*> found;
    _Rewards->GetComponentsInChildren(found, true);
    // The parent's own components are not among its descendants.
    for (MiniGame_Reward* r : found) {
      if (r->gameObject() != _Rewards.get()) mRewards.emplace_back(r);
    }
  }
  FilterRewards();
  for (auto& r : mRewards) r->Hide();
  // Done after Hide, so a slice without weight is hidden as well as left out; drawn indices count
  // what remains.
  std::erase_if(mRewards, [](const qv::Ref<MiniGame_Reward>& r) { return !r || r->Probability <= 0; });
}

int MiniGame::GetRandomReward() {
  float total = 0;
  for (auto& r : mRewards) total += r->Probability;
  if (total <= 0) return -1;
  float draw = total * qv::Random::value();
  // With weights 1 and 3 and a random 0.5 the draw is 2; it falls to 1, then to -2, so index 1
  // wins.
  for (size_t i = 0; i < mRewards.size(); ++i) {
    draw -= mRewards[i]->Probability;
    if (draw < 0) return static_cast<int>(i);
  }
  // Reached when rounding leaves the draw at zero or just above after the last slice.
  return static_cast<int>(mRewards.size()) - 1;
}

void MiniGame::TryPlayingRound() {
  MiniGame_Controller* controller = _Controller.get();
  if (!controller) return StartRound();
  if (controller->mIsPlaying) {
    controller->_OnRoundStarted.Invoke(*controller);
    if (controller->_Game) controller->_Game->StartRound();
  } else if (controller->_Game) {
    controller->_Game->CancelRound();
  }
}

void MiniGame::EnableGameObject(qv::GameObject* go) {
  if (go) go->SetActive(true);
}

void MiniGame::DeactivateGameObject(qv::GameObject* go) {
  if (go) go->SetActive(false);
}
