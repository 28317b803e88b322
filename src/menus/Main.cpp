/*
 * Handles the main menu's clicks. Handlers that open a scene or the settings popup also give
 * TrackingSceneController the new mode, which PauseInGame later reads to decide where its home
 * button leads. The kind of ad for the endless button is drawn once in Start, so repeated clicks
 * keep to the same kind.
 */
#include "menus/Main.h"

#include "menus/HomeAnimation.h"
#include "platform/core/Application.h"
#include "platform/core/Random.h"
#include "platform/core/SceneManager.h"
#include "services/BannerAdController.h"
#include "services/VideoAdManager.h"
#include "shared/FXSound.h"
#include "shared/TrackingSceneController.h"

static const qv::RegisterComponent<Main> registered("Main");

void Main::Start() { randomads = qv::Random::Range(1, 3); }

void Main::OnClick_Start() {
  FXSound::PlayOnce(&FXSound::ButtonClick);
  qv::SceneManager::LoadScene("Map_Level");
  TrackingSceneController::SetMode(GameState::BeforeStart);
}

void Main::OnClick_StartEndless() {
  BannerAdController* banner = BannerAdController::Instance();
  // The banner goes before a full-screen ad is asked for. Without a banner controller, a draw
  // other than 1 shows no ad at all and the scene loads just the same.
  if (banner) banner->DestroyBanner();
  if (randomads == 1) {
    if (auto* videos = qv::FindObjectOfType<VideoAdManager>()) videos->ShowAd("video");
  } else if (banner) {
    banner->ShowInterstitial();
  }
  FXSound::PlayOnce(&FXSound::ButtonClick);
  qv::SceneManager::LoadScene("Endless");
  TrackingSceneController::SetMode(GameState::EndlessScene);
}

void Main::OnClick_Setting() {
  // Without a HomeAnimation in the scene the panels below still open.
  if (auto* animation = qv::FindObjectOfType<HomeAnimation>()) animation->Show();
  FXSound::PlayOnce(&FXSound::ButtonClick);
  if (panel_Setting1) panel_Setting1->SetActive(true);
  if (panel_Setting2) panel_Setting2->SetActive(true);
  TrackingSceneController::SetMode(GameState::SettingPopup);
}

void Main::OnClick_CloseSetting() {
  FXSound::PlayOnce(&FXSound::ButtonClick);
  // The popup's closing animation hides it.
  if (auto* animation = qv::FindObjectOfType<HomeAnimation>()) animation->Hide();
  TrackingSceneController::SetMode(GameState::HomeScene);
}

void Main::OnClick_LeaderBoard() { FXSound::PlayOnce(&FXSound::ButtonClick); }

void Main::OnClick_FreeCoins() { FXSound::PlayOnce(&FXSound::ButtonClick); }

void Main::OnClick_Exit() {
  FXSound::PlayOnce(&FXSound::ButtonClick);
  qv::Application::Quit();
}
