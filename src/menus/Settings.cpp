#include "menus/Settings.h"

#include "platform/prefs/Prefs.h"
#include "shared/FXSound.h"
#include "shared/Music.h"
#include "shared/Sounds.h"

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
  Prefs::SetInt("Music", 1);
  Prefs::SetInt("Sound", 1);
  ShowState(buttonMusicGame, "Music");
  ShowState(buttonMusicBackground, "Sound");
}

void Settings::ShowState(const qv::Ref<qv::Image>& button, const char* key) const {
  if (!button || buttonClickSprite.size() < 2) return;
  button->SetSprite(buttonClickSprite[Prefs::GetInt(key) == 1 ? 1 : 0]);
}

void Settings::ButtonMusicClicked() {
  PlayButtonClick();
  const int value = Flip("Music");
  if (Music::THIS && Music::THIS->musicAudioSource) Music::THIS->musicAudioSource->SetVolume(static_cast<float>(value));
  ShowState(buttonMusicGame, "Music");
}

void Settings::ButtonBackgroundMusicClicked() {
  PlayButtonClick();
  const int value = Flip("Sound");
  if (FXSound::THIS && FXSound::THIS->fxSound) FXSound::THIS->fxSound->SetVolume(static_cast<float>(value));
  // The gun's channel keeps its own volume and follows the switch by muting.
  if (FXSound::THIS && FXSound::THIS->SoundGun) FXSound::THIS->SoundGun->SetMute(value != 1);
  ShowState(buttonMusicBackground, "Sound");
}

void Settings::Disable() {
  PlayButtonClick();
  gameObject()->SetActive(false);
}
