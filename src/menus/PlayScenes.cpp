#include "menus/PlayScenes.h"

#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "services/BannerAdController.h"
#include "shared/FXSound.h"
#include "shared/Music.h"

int PlayScenes::CheckPaused = 0;

static const qv::RegisterComponent<PlayScenes> registered("PlayScenes");

void PlayScenes::Awake() {
  // A play scene starts unpaused, even when the last one was left from its pause panel through
  // back home: a switch left at 1 would freeze the run the first time the finger is lifted.
  CheckPaused = 0;
}

void PlayScenes::Start() {
  if (btn_Pause) btn_Pause->onClick.AddListener([this] { PauseGame(); });
}

void PlayScenes::Update() {
  // Away from the window the run pauses as though its pause button were pressed; the button is
  // hidden once the run has ended, and then there is nothing to pause.
  if (CheckPaused == 0 && !qv::Input::hasFocus() && btn_Pause && btn_Pause->isActiveAndEnabled() &&
      btn_Pause->interactable) {
    PauseGame();
  }
}

void PlayScenes::PauseGame() {
  if (auto* banner = BannerAdController::Instance()) banner->ShowBanner();
  CheckPaused = 1;
  if (Music::THIS && Music::THIS->musicAudioSource) Music::THIS->musicAudioSource->Stop();
  FXSound::StopEffects();
  FXSound::PlayOnce(&FXSound::ButtonClick);
  qv::Time::SetTimeScale(0);
  if (panel_Pause) panel_Pause->SetActive(true);
}
