#pragma once

#include <memory>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"

// Holds every sound-effect clip and two channels to play them on: `fxSound` for one-shots that
// overlap, `SoundGun` for the looping gun and count sounds. Lives across scene changes.
class FXSound : public qv::Component {
 public:
  using Clip = std::shared_ptr<qv::AudioClip>;

  static qv::Ref<FXSound> THIS;

  qv::Ref<qv::AudioSource> fxSound;
  qv::Ref<qv::AudioSource> SoundGun;

  Clip ButtonClick;
  Clip BonusTime;
  std::vector<Clip> RandomCoins;
  Clip PlayerWin;
  Clip FinishCountCoins;
  Clip PlayerGetItem;
  Clip PlayerGun1;
  Clip PlayerGun2;
  Clip PlayerGun3;
  Clip StoneDestruction;
  std::vector<Clip> ChickenDie;
  std::vector<Clip> BossDie;
  std::vector<Clip> PlayerDie;
  std::vector<Clip> coinPickup;
  Clip ChickenFly;
  Clip SpinningSound;
  Clip SpinningLose;
  Clip DisActiveBtn;
  Clip Camera;
  Clip Gift1;
  Clip Gift2;
  Clip GiftSuccess;
  Clip none;
  Clip PlayerDie1;
  Clip PlayerDie2;

  void Awake() override;

  void Sound_GunStype1() { LoopGun(PlayerGun1); }
  void Sound_GunStype2() { LoopGun(PlayerGun2); }
  void Sound_GunStype3() { LoopGun(PlayerGun3); }
  void SoundGunStop();
  // The looping setting is left as it is (a gun sound earlier in the run has set it on).
  void Sound_Timecount();
  void PlayerWinMethod();

  // The ways every other part plays an effect: once on the live player's one-shot channel, so
  // effects overlap; nothing when there is no live player or it has no channel (a scene started
  // on its own).
  static void PlayOnce(const Clip& clip, float volume = 1);
  static void PlayOnce(Clip FXSound::*clip);
  // Entry `index` of one of the clip lists, when the list has it.
  static void PlayOnce(std::vector<Clip> FXSound::*clips, int index);
  // Selects the clip on the one-shot channel and plays it there, cutting off what that channel
  // played: the wheel's sounds and the shutter of the share button are heard this way.
  static void SelectAndPlay(Clip FXSound::*clip);
  // Stops the live player's one-shot channel (a pause, a lost ship, the end of a count-up).
  static void StopEffects();

  static void Fields(qv::FieldList<FXSound, qv::Component>& f);

 private:
  void LoopGun(const Clip& clip);
};
