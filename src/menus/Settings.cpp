#include "menus/Settings.h"

#include "platform/prefs/Prefs.h"
#include "shared/FXSound.h"
#include "shared/Music.h"
#include "shared/StoredKeys.h"

using qv::Prefs;

static const qv::RegisterComponent<Settings> registered("Settings");

namespace {

// Flips a stored switch, saves it and returns the new value (1 on, 0 off).
int Flip(const char* key) {
  const int value = Prefs::GetInt(key) == 1 ? 0 : 1;
  Prefs::SetInt(key, value);
  Prefs::Save();
  return value;
}

}  // namespace

void Settings::OnEnable() {
  // Opening the popup marks both switches on without touching the volumes, so a silenced
  // channel stays silent until its button is pressed twice.
  Prefs::SetInt(StoredKeys::kMusic, 1);
  Prefs::SetInt(StoredKeys::kSound, 1);
  ShowState(buttonMusicGame, StoredKeys::kMusic);
  ShowState(buttonMusicBackground, StoredKeys::kSound);
}

void Settings::ShowState(const qv::Ref<qv::Image>& button, const char* key) const {
  if (!button || buttonClickSprite.size() < 2) return;
  button->SetSprite(buttonClickSprite[Prefs::GetInt(key) == 1 ? 1 : 0]);
}

void Settings::ButtonMusicClicked() {
  FXSound::PlayOnce(&FXSound::ButtonClick);
  const int value = Flip(StoredKeys::kMusic);
  if (Music::THIS && Music::THIS->musicAudioSource) Music::THIS->musicAudioSource->SetVolume(static_cast<float>(value));
  ShowState(buttonMusicGame, StoredKeys::kMusic);
}

void Settings::ButtonBackgroundMusicClicked() {
  FXSound::PlayOnce(&FXSound::ButtonClick);
  const int value = Flip(StoredKeys::kSound);
  if (FXSound::THIS && FXSound::THIS->fxSound) FXSound::THIS->fxSound->SetVolume(static_cast<float>(value));
  ShowState(buttonMusicBackground, StoredKeys::kSound);
}

void Settings::Disable() {
  FXSound::PlayOnce(&FXSound::ButtonClick);
  gameObject()->SetActive(false);
}
