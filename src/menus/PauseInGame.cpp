/*
 * Hooks the pause panel's buttons up to their handlers and undoes what PlayScenes::PauseGame set
 * up: the CheckPaused switch, the stopped clock, the music and the banner. Resume takes these back
 * in place, while home restores the clock and the switch and then picks the scene to load from the
 * current mode.
 */
#include "menus/PauseInGame.h"

#include "menus/PlayScenes.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "services/BannerAdController.h"
#include "services/LeaderboardController.h"
#include "shared/FXSound.h"
#include "shared/Music.h"
#include "shared/TrackingSceneController.h"

static const qv::RegisterComponent<PauseInGame> registered("PauseInGame");

namespace {

// Skips an unset button. The listener keeps the raw panel pointer, so the panel has to exist for
// as long as the button can be clicked.
void Hook(const qv::Ref<qv::Button>& button, PauseInGame* panel, void (PauseInGame::*handler)()) {
  if (button) button->onClick.AddListener([panel, handler] { (panel->*handler)(); });
}

}  // namespace

void PauseInGame::Start() {
  Hook(btn_Resume, this, &PauseInGame::OnClick_Resume);
  Hook(btn_Home, this, &PauseInGame::OnClick_Home);
  Hook(btn_Quit, this, &PauseInGame::OnClick_Quit);
  Hook(btn_BackHome, this, &PauseInGame::OnClick_BackHome);
}

void PauseInGame::OnClick_Resume() {
  if (auto* banner = BannerAdController::Instance()) banner->DestroyBanner();
  PlayScenes::CheckPaused = 0;
  FXSound::PlayOnce(&FXSound::ButtonClick);
  qv::Time::SetTimeScale(1);
  if (Music::THIS && Music::THIS->musicAudioSource) Music::THIS->musicAudioSource->Play();
  if (FXSound::THIS && FXSound::THIS->fxSound) FXSound::THIS->fxSound->Play();
  if (panel_Pause) panel_Pause->SetActive(false);
}

void PauseInGame::OnClick_Home() {
  qv::Time::SetTimeScale(1);
  PlayScenes::CheckPaused = 0;
  FXSound::PlayOnce(&FXSound::ButtonClick);
  // Read before SetMode changes it: an adventure run returns to the map, an endless run to the
  // main menu, and in other modes nothing is loaded.
  const GameState mode = TrackingSceneController::Mode();
  if (mode == GameState::AdventureScene) {
    qv::SceneManager::LoadScene("Map_Level");
    TrackingSceneController::SetMode(GameState::BeforeStart);
    FXSound::StopEffects();
  } else if (mode == GameState::EndlessScene) {
    qv::SceneManager::LoadScene("Main");
    TrackingSceneController::SetMode(GameState::HomeScene);
    FXSound::StopEffects();
  }
}

void PauseInGame::OnClick_Quit() {
  FXSound::PlayOnce(&FXSound::ButtonClick);
  if (auto* leaderboard = LeaderboardController::Instance()) leaderboard->ShowLeaderBoard_Android();
}

void PauseInGame::OnClick_BackHome() {
  FXSound::PlayOnce(&FXSound::ButtonClick);
  qv::SceneManager::LoadScene("Main");
}
