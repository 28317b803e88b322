/*
 * Keeps the playing flag of a mini-game and turns requests into calls on its game and into events.
 * StartGame sets the game up and ValidateRound then lets a round through or cancels it, depending
 * on mIsPlaying; StopGame clears that flag.
 */
#include "rewards/MiniGame_Controller.h"

#include "rewards/MiniGame.h"

static const qv::RegisterComponent<MiniGame_Controller> registered("MiniGame_Controller");

void MiniGame_Controller::Fields(qv::FieldList<MiniGame_Controller, qv::Component>& f) {
  f.Add("_Game", &MiniGame_Controller::_Game)
      .Add("_StartGameOnEnable", &MiniGame_Controller::_StartGameOnEnable)
      .Add("_TimeBeforeStartRound", &MiniGame_Controller::_TimeBeforeStartRound)
      .Add("_OnStartPlaying", &MiniGame_Controller::_OnStartPlaying)
      .Add("_OnRoundStarted", &MiniGame_Controller::_OnRoundStarted)
      .Add("_OnGameOver", &MiniGame_Controller::_OnGameOver)
      .Handler<&MiniGame_Controller::StartGame>("StartGame")
      .Handler<&MiniGame_Controller::StopGame>("StopGame")
      .Handler<&MiniGame_Controller::ResetGame>("ResetGame")
      .Handler<&MiniGame_Controller::AllowRound>("AllowRound")
      .Handler<&MiniGame_Controller::DenyRound>("DenyRound")
      .Handler<&MiniGame_Controller::ValidateRound>("ValidateRound");
}

void MiniGame_Controller::OnEnable() {
  if (_StartGameOnEnable) StartCoroutine(StartNextFrame());
}

qv::Routine MiniGame_Controller::StartNextFrame() {
  co_await qv::NextFrame{};
  StartGame();
}

void MiniGame_Controller::StartGame() {
  // Set before the setup, so a handler of the start events that asks for a round already finds the
  // game playing.
  mIsPlaying = true;
  if (_Game) _Game->SetupGame();
  _OnStartPlaying.Invoke(*this);
  // Zero or a negative time starts no timer.
  if (_TimeBeforeStartRound > 0) StartCoroutine(NewRoundAfter(_TimeBeforeStartRound));
}

qv::Routine MiniGame_Controller::NewRoundAfter(float seconds) {
  co_await qv::WaitForSeconds(seconds);
  NewRoundAvailable();
}

void MiniGame_Controller::StopGame() {
  mIsPlaying = false;
  _OnGameOver.Invoke(*this);
}

void MiniGame_Controller::ResetGame() {
  // Going through StopGame means a reset raises `_OnGameOver` too, before the new start.
  StopGame();
  StartGame();
}

void MiniGame_Controller::AllowRound() {
  // Listeners hear of the round before the game starts it, so they can still prepare what
  // StartRound reads.
  _OnRoundStarted.Invoke(*this);
  if (_Game) _Game->StartRound();
}

void MiniGame_Controller::DenyRound() {
  if (_Game) _Game->CancelRound();
}

void MiniGame_Controller::ValidateRound() {
  if (mIsPlaying) {
    AllowRound();
  } else {
    DenyRound();
  }
}
