#include "menus/Main.h"

#include "menus/HomeAnimation.h"
#include "platform/core/Application.h"
#include "platform/core/Random.h"
#include "platform/core/SceneManager.h"
#include "services/BannerAdController.h"
#include "services/VideoAdManager.h"
#include "shared/Sounds.h"

static const qv::RegisterComponent<Main> registered("Main");

void Main::Start() { randomads = qv::Random::Range(1, 3); }

void Main::OnClick_Start() {
  PlayButtonClick();
  qv::SceneManager::LoadScene("Map_Level");
  SetGameState(GameState::BeforeStart);
}

void Main::OnClick_StartEndless() {
  BannerAdController* banner = BannerAdController::Instance();
  if (banner) banner->DestroyBanner();
  if (randomads == 1) {
    if (auto* videos = qv::FindObjectOfType<VideoAdManager>()) videos->ShowAd("video");
  } else if (banner) {
    banner->ShowInterstitial();
  }
  PlayButtonClick();
  qv::SceneManager::LoadScene("Endless");
  SetGameState(GameState::EndlessScene);
}

void Main::OnClick_Setting() {
  if (auto* animation = qv::FindObjectOfType<HomeAnimation>()) animation->Show();
  PlayButtonClick();
  if (panel_Setting1) panel_Setting1->SetActive(true);
  if (panel_Setting2) panel_Setting2->SetActive(true);
  SetGameState(GameState::SettingPopup);
}

void Main::OnClick_CloseSetting() {
  PlayButtonClick();
  // The popup's closing animation hides it.
  if (auto* animation = qv::FindObjectOfType<HomeAnimation>()) animation->Hide();
  SetGameState(GameState::HomeScene);
}

void Main::OnClick_LeaderBoard() { PlayButtonClick(); }

void Main::OnClick_FreeCoins() { PlayButtonClick(); }

void Main::OnClick_Exit() {
  PlayButtonClick();
  qv::Application::Quit();
}
