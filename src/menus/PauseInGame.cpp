#include "menus/PauseInGame.h"

#include "menus/PlayScenes.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "services/BannerAdController.h"
#include "services/LeaderboardController.h"
#include "shared/FXSound.h"
#include "shared/Music.h"
#include "shared/Sounds.h"

static const qv::RegisterComponent<PauseInGame> registered("PauseInGame");

namespace {

void Hook(const qv::Ref<qv::Button>& button, PauseInGame* panel, void (PauseInGame::*handler)()) {
  if (button) button->onClick.AddListener([panel, handler] { (panel->*handler)(); });
}

void StopEffects() {
  if (FXSound::THIS && FXSound::THIS->fxSound) FXSound::THIS->fxSound->Stop();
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
  PlayButtonClick();
  qv::Time::SetTimeScale(1);
  if (Music::THIS && Music::THIS->musicAudioSource) Music::THIS->musicAudioSource->Play();
  if (FXSound::THIS && FXSound::THIS->fxSound) FXSound::THIS->fxSound->Play();
  if (panel_Pause) panel_Pause->SetActive(false);
}

void PauseInGame::OnClick_Home() {
  qv::Time::SetTimeScale(1);
  PlayScenes::CheckPaused = 0;
  PlayButtonClick();
  auto* tracker = TrackingSceneController::Instance();
  if (!tracker) return;
  if (tracker->gameState == GameState::AdventureScene) {
    qv::SceneManager::LoadScene("Map_Level");
    tracker->gameState = GameState::BeforeStart;
    StopEffects();
  } else if (tracker->gameState == GameState::EndlessScene) {
    qv::SceneManager::LoadScene("Main");
    tracker->gameState = GameState::HomeScene;
    StopEffects();
  }
}

void PauseInGame::OnClick_Quit() {
  PlayButtonClick();
  if (auto* leaderboard = LeaderboardController::Instance()) leaderboard->ShowLeaderBoard_Android();
}

void PauseInGame::OnClick_BackHome() {
  PlayButtonClick();
  qv::SceneManager::LoadScene("Main");
}
