/*
 * Sets the main menu up and keeps its labels current. Start resets the time scale and vibration,
 * applies the endless lock, restarts the menu music and launches the decoration chain; Update then
 * polls the coin balance and the vibration switch each frame. CheckVibrate is static, so the
 * battle code can read it after this menu is gone.
 */
#include "menus/DecoInMain.h"

#include <string>

#include "platform/core/Application.h"
#include "platform/core/Time.h"
#include "platform/prefs/Prefs.h"
#include "services/LeaderboardController.h"
#include "shared/Coins.h"
#include "shared/FXSound.h"
#include "shared/Music.h"
#include "shared/StoredKeys.h"

int DecoInMain::CheckVibrate = 1;

static const qv::RegisterComponent<DecoInMain> registered("DecoInMain");

void DecoInMain::Fields(qv::FieldList<DecoInMain, qv::Component>& f) {
  f.Add("enemy_deco", &DecoInMain::enemy_deco)
      .Add("EndlessBtn", &DecoInMain::EndlessBtn)
      .Add("checklevelUnlock", &DecoInMain::checklevelUnlock)
      .Add("UnlockGameObj", &DecoInMain::UnlockGameObj)
      .Add("SpinWheelObj", &DecoInMain::SpinWheelObj)
      .Add("GoldText", &DecoInMain::GoldText)
      .Add("VibrateOnObj", &DecoInMain::VibrateOnObj)
      .Add("VibrateOffObj", &DecoInMain::VibrateOffObj)
      .Handler<&DecoInMain::OpenSpinWheel>("OpenSpinWheel")
      .Handler<&DecoInMain::CloseSpinWheel>("CloseSpinWheel")
      .Handler<&DecoInMain::ShowLB>("ShowLB")
      .Handler<&DecoInMain::QuitGame>("QuitGame")
      .Handler<&DecoInMain::VibrateOn>("VibrateOn")
      .Handler<&DecoInMain::VibrateOff>("VibrateOff");
}

void DecoInMain::Start() {
  qv::Time::SetTimeScale(1);
  CheckVibrate = 1;

  // Endless mode opens once level 4 is won.
  checklevelUnlock = qv::Prefs::GetInt(StoredKeys::kLevelCompleted);
  // With level 3 as the highest win the button is dead and the lock object shows; from 4 on it is
  // the other way round.
  const bool unlocked = checklevelUnlock >= 4;
  if (EndlessBtn) EndlessBtn->interactable = unlocked;
  if (UnlockGameObj) UnlockGameObj->SetActive(!unlocked);

  Music* player = Music::THIS.get();
  if (player && player->musicAudioSource) {
    qv::AudioSource* source = player->musicAudioSource.get();
    source->Stop();
    source->SetLoop(true);
    // With an empty music list the source replays the clip it already has.
    if (!player->music.empty()) source->SetClip(player->music[0]);
    source->Play();
  }

  // ShowDeco indexes the list before checking its size, so an empty list must not reach it.
  if (!enemy_deco.empty()) StartCoroutine(ShowDeco(0));
}

// Each step reveals one entry and starts the next, so the chickens appear at least 0.05 seconds
// apart; the tenth comes after about half a second. An empty slot still costs its sound and its
// wait.
qv::Routine DecoInMain::ShowDeco(size_t k) {
  FXSound::PlayOnce(&FXSound::ChickenFly);
  co_await qv::WaitForSeconds(0.05f);
  if (enemy_deco[k]) enemy_deco[k]->SetActive(true);
  if (k + 1 < enemy_deco.size()) StartCoroutine(ShowDeco(k + 1));
}

void DecoInMain::Update() {
  const int coins = Coins::Balance();
  // The starting -1 forces the first write for an ordinary balance, and the empty test refills a
  // label that has been blanked.
  if (GoldText && (coins != shownCoins_ || GoldText->text().empty())) {
    shownCoins_ = coins;
    GoldText->SetText("GOLD: " + std::to_string(coins));
  }
  // Redrawn from the switch each frame, so the pictures follow CheckVibrate whoever sets it.
  ShowVibrate(CheckVibrate == 1);
}

void DecoInMain::ShowVibrate(bool on) {
  if (VibrateOnObj) VibrateOnObj->SetActive(on);
  if (VibrateOffObj) VibrateOffObj->SetActive(!on);
}

void DecoInMain::OpenSpinWheel() {
  FXSound::PlayOnce(&FXSound::ButtonClick);
  if (SpinWheelObj) SpinWheelObj->SetActive(true);
}

void DecoInMain::CloseSpinWheel() {
  FXSound::PlayOnce(&FXSound::ButtonClick);
  if (SpinWheelObj) SpinWheelObj->SetActive(false);
}

void DecoInMain::ShowLB() {
  FXSound::PlayOnce(&FXSound::ButtonClick);
  if (auto* leaderboard = LeaderboardController::Instance()) leaderboard->ShowLeaderBoard();
}

void DecoInMain::QuitGame() { qv::Application::Quit(); }

void DecoInMain::VibrateOn() {
  FXSound::PlayOnce(&FXSound::ButtonClick);
  ShowVibrate(true);
  // Update redraws from this value, so without it the picture would flip back on the next frame.
  CheckVibrate = 1;
}

void DecoInMain::VibrateOff() {
  FXSound::PlayOnce(&FXSound::ButtonClick);
  ShowVibrate(false);
  CheckVibrate = 0;
}
