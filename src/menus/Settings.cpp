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
  // Opening the popup marks both switches on; what they show is what the player hears from now on
  // (a silenced channel that the popup shows on would stay silent until the next start).
  Prefs::SetInt(StoredKeys::kMusic, 1);
  Prefs::SetInt(StoredKeys::kSound, 1);
  ApplyMusic(1);
  ApplySound(1);
  ShowState(buttonMusicGame, StoredKeys::kMusic);
  ShowState(buttonMusicBackground, StoredKeys::kSound);
}

void Settings::ApplyMusic(int value) {
  if (Music::THIS && Music::THIS->musicAudioSource) Music::THIS->musicAudioSource->SetVolume(static_cast<float>(value));
}

void Settings::ApplySound(int value) {
  FXSound* fx = FXSound::THIS.get();
  if (!fx) return;
  if (fx->fxSound) fx->fxSound->SetVolume(static_cast<float>(value));
  // The gun's channel keeps its own volume and follows the switch by muting.
  if (fx->SoundGun) fx->SoundGun->SetMute(value != 1);
}

void Settings::ShowState(const qv::Ref<qv::Image>& button, const char* key) const {
  if (!button || buttonClickSprite.size() < 2) return;
  button->SetSprite(buttonClickSprite[Prefs::GetInt(key) == 1 ? 1 : 0]);
}

void Settings::ButtonMusicClicked() {
  FXSound::PlayOnce(&FXSound::ButtonClick);
  ApplyMusic(Flip(StoredKeys::kMusic));
  ShowState(buttonMusicGame, StoredKeys::kMusic);
}

void Settings::ButtonBackgroundMusicClicked() {
  FXSound::PlayOnce(&FXSound::ButtonClick);
  ApplySound(Flip(StoredKeys::kSound));
  ShowState(buttonMusicBackground, StoredKeys::kSound);
}

void Settings::Disable() {
  FXSound::PlayOnce(&FXSound::ButtonClick);
  gameObject()->SetActive(false);
}
