#pragma once

#include <vector>

#include "platform/core/GameObject.h"
#include "rewards/MiniGameEvent.h"

class MiniGame_Controller;
class MiniGame_Reward;

// A game of weighted rewards: its slices (or cards, or boxes) are the MiniGame_Reward components
// under `_Rewards`; an optional controller starts and paces its rounds.
class MiniGame : public qv::Component {
 public:
  qv::Ref<MiniGame_Controller> _Controller;
  qv::Ref<qv::GameObject> _Rewards;
  bool _SetupGameOnEnable = false;
  MiniGameEvent<> _OnStart;
  std::vector<qv::Ref<MiniGame_Reward>> mRewards;

  virtual void SetupGame();
  virtual void ApplyLayout();
  virtual void FilterRewards() {}
  virtual bool CanPlayAnotherRound() { return true; }
  virtual void StartRound() {}
  virtual void CancelRound() {}
  // A slice drawn by weight: its index in mRewards, or -1 when no slice has a weight.
  virtual int GetRandomReward();
  virtual int NumChoices() { return 0; }

  void TryPlayingRound();
  void EnableGameObject(qv::GameObject* go);
  void DeactivateGameObject(qv::GameObject* go);

  void OnEnable() override;

  static void Fields(qv::FieldList<MiniGame, qv::Component>& f);

 protected:
  // Needs MiniGame_Controller complete: used in the sources.
  template <class T>
  static void MiniGameFields(qv::FieldList<T, qv::Component>& f) {
    f.template Add<qv::Ref<MiniGame_Controller>>("_Controller", &MiniGame::_Controller)
        .template Add<qv::Ref<qv::GameObject>>("_Rewards", &MiniGame::_Rewards)
        .template Add<bool>("_SetupGameOnEnable", &MiniGame::_SetupGameOnEnable)
        .template Add<MiniGameEvent<>>("_OnStart", &MiniGame::_OnStart);
  }

 private:
  qv::Routine SetupNextFrame();
};
