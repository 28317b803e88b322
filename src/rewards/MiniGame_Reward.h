#pragma once

#include "platform/core/GameObject.h"
#include "rewards/MiniGameEvent.h"

class MiniGame;

// One reward of a mini-game (a slice of the wheel): its weight in the draw and what it grants,
// through `_OnRewarded`.
class MiniGame_Reward : public qv::Component {
 public:
  float Probability = 1.0f;
  bool _AttachToCaller = true;
  bool _EndGame = false;
  MiniGameEvent<MiniGame_Reward*> _OnRewarded;

  // Shows the reward, ends the game when `_EndGame` is set and the game has a controller, then
  // raises `_OnRewarded`.
  virtual void Execute(MiniGame& game, qv::GameObject* parent);
  virtual void Show(qv::GameObject* /*parent*/) {}
  virtual void Hide() {}

  static void Fields(qv::FieldList<MiniGame_Reward, qv::Component>& f) { RewardFields(f); }

 protected:
  template <class T>
  static void RewardFields(qv::FieldList<T, qv::Component>& f) {
    f.template Add<float>("Probability", &MiniGame_Reward::Probability)
        .template Add<bool>("_AttachToCaller", &MiniGame_Reward::_AttachToCaller)
        .template Add<bool>("_EndGame", &MiniGame_Reward::_EndGame)
        .template Add<MiniGameEvent<MiniGame_Reward*>>("_OnRewarded", &MiniGame_Reward::_OnRewarded);
  }
};
