#include "progress/BeforePlay.h"

#include "battle/LevelManager.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/Image.h"
#include "services/BannerAdController.h"
#include "shared/Coins.h"
#include "shared/FXSound.h"
#include "shared/StoredKeys.h"
#include "shared/TrackingSceneController.h"

static const qv::RegisterComponent<BeforePlay> registered("BeforePlay");

namespace {

std::string LevelNumber() { return std::to_string(qv::Prefs::GetInt(StoredKeys::kLevel) + 1); }

// Coins for item 1 (bullet boost), 2 (power item) and 3 (shield).
int Price(int item) {
  switch (item) {
    case 1: return 3000;
    case 2: return 2000;
    case 3: return 8000;
    default: return 0;
  }
}

}  // namespace

void BeforePlay::Start() {
  qv::Time::SetTimeScale(1);
  for (int item = 1; item <= 3; ++item)
    if (qv::Button* button = ItemButton(item)) button->onClick.AddListener([this, item] { OnClick_Bough(item); });
}

void BeforePlay::OnEnable() {
  if (text_Level) text_Level->SetText("LEVEL " + LevelNumber());
  gold = Coins::Balance();
  if (text_Gold) text_Gold->SetText(std::to_string(gold));
  // An unpaid choice from an earlier visit is dropped.
  qv::Prefs::SetInt(StoredKeys::kBoughtItem, 0);
  chosen_ = 0;
}

void BeforePlay::OnClick_Bough(int index) {
  FXSound::PlayOnce(&FXSound::ButtonClick);
  if (count != 0) return;
  qv::Button* button = ItemButton(index);
  if (!button || gold < Price(index)) return;
  chosen_ = index;
  if (auto* picture = button->GetComponent<qv::Image>()) picture->SetColor(qv::Color::white());
  count = 1;
  gold -= Price(index);
  if (text_Gold) text_Gold->SetText(std::to_string(gold));
}

void BeforePlay::OnClick_StartBeforePlay() {
  if (BannerAdController* ads = BannerAdController::Instance()) ads->DestroyBanner();
  FXSound::PlayOnce(&FXSound::ButtonClick);
  sceneName = "Level" + LevelNumber();
  qv::SceneManager::LoadScene(sceneName);
  // The load happens after this frame, so the balance and the mode are written first. The item
  // is paid here and the payment saved at once, so a game killed during the level keeps it paid;
  // only a paid item reaches the level, its shield with the free revive.
  Coins::Set(gold, true);
  if (chosen_ == 3) LevelManager::CheckBuyHeath = 1;
  // Stored after the save: the level's start reads it and clears it in the coming frame, and a
  // copy left on disk would hand the item to a later run that nobody paid for.
  qv::Prefs::SetInt(StoredKeys::kBoughtItem, chosen_);
  TrackingSceneController::SetMode(GameState::AdventureScene);
}

void BeforePlay::OnClick_BackBeforePlay() {
  FXSound::PlayOnce(&FXSound::ButtonClick);
  if (panel_BeforePlay) panel_BeforePlay->SetActive(false);
}

void BeforePlay::OnClick_BackInGame() {
  FXSound::PlayOnce(&FXSound::ButtonClick);
  qv::SceneManager::LoadScene("Map_Level");
}

qv::Button* BeforePlay::ItemButton(int item) const {
  switch (item) {
    case 1: return btn_Bullet.get();
    case 2: return btn_Power.get();
    case 3: return btn_Heath.get();
    default: return nullptr;
  }
}
