/*
 * Plays sound effects on two channels: the static calls reach the one-shot channel through `THIS`,
 * while the gun and count sounds are instance methods working on `SoundGun`. Awake claims `THIS`
 * and applies the stored sound setting to both channels, as a volume on one and a mute on the
 * other. A play call that finds its channel missing does nothing.
 */
#include "shared/FXSound.h"

#include "platform/prefs/Prefs.h"
#include "shared/KeepFirst.h"
#include "shared/StoredKeys.h"

qv::Ref<FXSound> FXSound::THIS;

static const qv::RegisterComponent<FXSound> registered("FXSound");

void FXSound::Fields(qv::FieldList<FXSound, qv::Component>& f) {
  // `fxSound` is not in the list because Awake takes it from its own object.
  f.Add("SoundGun", &FXSound::SoundGun)
      .Add("ButtonClick", &FXSound::ButtonClick)
      .Add("BonusTime", &FXSound::BonusTime)
      .Add("RandomCoins", &FXSound::RandomCoins)
      .Add("PlayerWin", &FXSound::PlayerWin)
      .Add("FinishCountCoins", &FXSound::FinishCountCoins)
      .Add("PlayerGetItem", &FXSound::PlayerGetItem)
      .Add("PlayerGun1", &FXSound::PlayerGun1)
      .Add("PlayerGun2", &FXSound::PlayerGun2)
      .Add("PlayerGun3", &FXSound::PlayerGun3)
      .Add("StoneDestruction", &FXSound::StoneDestruction)
      .Add("ChickenDie", &FXSound::ChickenDie)
      .Add("BossDie", &FXSound::BossDie)
      .Add("PlayerDie", &FXSound::PlayerDie)
      .Add("coinPickup", &FXSound::coinPickup)
      .Add("ChickenFly", &FXSound::ChickenFly)
      .Add("SpinningSound", &FXSound::SpinningSound)
      .Add("SpinningLose", &FXSound::SpinningLose)
      .Add("DisActiveBtn", &FXSound::DisActiveBtn)
      .Add("Camera", &FXSound::Camera)
      .Add("Gift1", &FXSound::Gift1)
      .Add("Gift2", &FXSound::Gift2)
      .Add("GiftSuccess", &FXSound::GiftSuccess)
      .Add("none", &FXSound::none)
      .Add("PlayerDie1", &FXSound::PlayerDie1)
      .Add("PlayerDie2", &FXSound::PlayerDie2);
}

void FXSound::Awake() {
  // A later copy still runs the rest of Awake, but the static calls go through `THIS` and keep
  // reaching the first one.
  KeepFirst(THIS, this);
  fxSound = GetComponent<qv::AudioSource>();
  // The stored switch serves as the volume itself: 1 is full volume, 0 is silence.
  if (fxSound) fxSound->SetVolume(static_cast<float>(qv::Prefs::GetInt(StoredKeys::kSound)));
  // The sound-effects switch reaches the gun and count sounds too: with effects off none is heard.
  // Muting leaves the channel's own volume, a scene setting, as it is.
  if (SoundGun) SoundGun->SetMute(qv::Prefs::GetInt(StoredKeys::kSound) != 1);
}

void FXSound::LoopGun(const Clip& clip) {
  if (!SoundGun) return;
  // The channel holds one clip at a time, so a new gun sound replaces the one before it.
  SoundGun->SetClip(clip);
  SoundGun->Play();
  SoundGun->SetLoop(true);
}

void FXSound::SoundGunStop() {
  if (SoundGun) SoundGun->Stop();
}

void FXSound::Sound_Timecount() {
  if (!SoundGun) return;
  SoundGun->SetClip(FinishCountCoins);
  SoundGun->Play();
}

void FXSound::PlayerWinMethod() {
  if (fxSound) fxSound->PlayOneShot(PlayerWin);
}

// The other two forms end here, so the check for a channel is made once for all of them.
void FXSound::PlayOnce(const Clip& clip, float volume) {
  FXSound* fx = THIS.get();
  if (fx && fx->fxSound) fx->fxSound->PlayOneShot(clip, volume);
}

// Taking a pointer to member lets callers name a clip without a live player; it is looked up only
// when there is one.
void FXSound::PlayOnce(Clip FXSound::*clip) {
  if (FXSound* fx = THIS.get()) PlayOnce(fx->*clip);
}

void FXSound::PlayOnce(std::vector<Clip> FXSound::*clips, int index) {
  FXSound* fx = THIS.get();
  if (!fx) return;
  const std::vector<Clip>& list = fx->*clips;
  // With three clips, 0 to 2 play, while -1 and 3 stay silent.
  if (index >= 0 && index < static_cast<int>(list.size())) PlayOnce(list[index]);
}

void FXSound::SelectAndPlay(Clip FXSound::*clip) {
  FXSound* fx = THIS.get();
  if (!fx || !fx->fxSound) return;
  fx->fxSound->SetClip(fx->*clip);
  fx->fxSound->Play();
}

// The gun channel plays on; SoundGunStop is what ends that one.
void FXSound::StopEffects() {
  FXSound* fx = THIS.get();
  if (fx && fx->fxSound) fx->fxSound->Stop();
}
