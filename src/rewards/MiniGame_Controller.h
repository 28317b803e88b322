#pragma once

#include "platform/core/GameObject.h"
#include "rewards/MiniGameEvent.h"

class MiniGame;

// Starts, stops and paces the rounds of a mini-game.
class MiniGame_Controller : public qv::Component {
 public:
  qv::Ref<MiniGame> _Game;
  bool _StartGameOnEnable = false;
  float _TimeBeforeStartRound = 0;
  MiniGameEvent<> _OnStartPlaying;
  MiniGameEvent<> _OnRoundStarted;
  MiniGameEvent<> _OnGameOver;
  bool mIsPlaying = false;

  void StartGame();
  virtual void StopGame();
  virtual void ResetGame();
  void AllowRound();
  void DenyRound();
  void ValidateRound();
  // The game says the next round may start. Rounds start only when asked for, so nothing follows.
  void NewRoundAvailable() {}

  void OnEnable() override;

  static void Fields(qv::FieldList<MiniGame_Controller, qv::Component>& f);

 private:
  qv::Routine StartNextFrame();
  qv::Routine NewRoundAfter(float seconds);
};
