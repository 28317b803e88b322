/*
 * Decides each frame which spin button the panel offers, and turns a slice's result into coins or
 * a losing sound. The ten SpinResult handlers are registered by name in Fields and hold just their
 * slice's outcome, while Win and Lose do the shared work. No balance or price is kept here: both
 * are read from Coins and PrizeWheel when needed.
 */
#include "rewards/SpinWheelController.h"

#include "platform/core/Log.h"
#include "platform/services/ads/RewardedVideoService.h"
#include "rewards/MiniGameEvent.h"
#include "rewards/PrizeWheel.h"
#include "shared/Coins.h"
#include "shared/FXSound.h"

static const qv::RegisterComponent<SpinWheelController> registered("SpinWheelController");
static const RegisterEventHandler<SpinWheelController, &SpinWheelController::PlayKnotSound,
                                  std::shared_ptr<qv::AudioClip>, float>
    knotSoundHandler("PlayKnotSound");

void SpinWheelController::Fields(qv::FieldList<SpinWheelController, qv::Component>& f) {
  f.Add("SpinNormal", &SpinWheelController::SpinNormal)
      .Add("SpinAfterWatchAds", &SpinWheelController::SpinAfterWatchAds)
      .Add("SpinAfterWatchAds1", &SpinWheelController::SpinAfterWatchAds1)
      .Handler<&SpinWheelController::SpinResult1>("SpinResult1")
      .Handler<&SpinWheelController::SpinResult2>("SpinResult2")
      .Handler<&SpinWheelController::SpinResult3>("SpinResult3")
      .Handler<&SpinWheelController::SpinResult4>("SpinResult4")
      .Handler<&SpinWheelController::SpinResult5>("SpinResult5")
      .Handler<&SpinWheelController::SpinResult6>("SpinResult6")
      .Handler<&SpinWheelController::SpinResult7>("SpinResult7")
      .Handler<&SpinWheelController::SpinResult8>("SpinResult8")
      .Handler<&SpinWheelController::SpinResult9>("SpinResult9")
      .Handler<&SpinWheelController::SpinResult10>("SpinResult10");
}

void SpinWheelController::Update() {
  // A balance equal to the price is enough. It is read again each frame, so a change of balance
  // switches the buttons without any notice to this class.
  const bool canPay = Coins::Balance() >= PrizeWheel::kSpinPrice;
  if (SpinNormal) SpinNormal->SetActive(canPay);
  if (SpinAfterWatchAds) SpinAfterWatchAds->SetActive(!canPay);
  // The video service is asked just while its button is on offer; otherwise interactable keeps its
  // last value.
  if (!canPay && SpinAfterWatchAds1)
    SpinAfterWatchAds1->interactable = qv::RewardedVideoService::Get().IsReady("rewardedVideo");
}

void SpinWheelController::Win(int coins, const char* logText) {
  FXSound::SelectAndPlay(&FXSound::PlayerGetItem);
  Coins::Add(coins, true);
  qv::Log::Write(logText);
}

void SpinWheelController::Lose(const char* logText) {
  FXSound::SelectAndPlay(&FXSound::SpinningLose);
  qv::Log::Write(logText);
}

// Odd slices win and even ones lose: 100, 500, 1000, 50000 and 2000 coins for slices 1, 3, 5, 7
// and 9. The text is the slice's number for the log.
void SpinWheelController::SpinResult1() { Win(100, "1"); }
void SpinWheelController::SpinResult2() { Lose("2"); }
void SpinWheelController::SpinResult3() { Win(500, "3"); }
void SpinWheelController::SpinResult4() { Lose("4"); }
void SpinWheelController::SpinResult5() { Win(1000, "5"); }
void SpinWheelController::SpinResult6() { Lose("6"); }
void SpinWheelController::SpinResult7() { Win(50000, "7"); }
void SpinWheelController::SpinResult8() { Lose("8"); }
void SpinWheelController::SpinResult9() { Win(2000, "9"); }
void SpinWheelController::SpinResult10() { Lose("10"); }

void SpinWheelController::PlayKnotSound(std::shared_ptr<qv::AudioClip> clip, float volume) {
  if (clip) FXSound::PlayOnce(clip, volume);
}
