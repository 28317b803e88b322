#pragma once

#include <memory>

#include "platform/audio/AudioClip.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"

// The wheel panel's glue: offers the paid spin or the watch-a-video spin by the coin balance, and
// grants what each slice of the wheel wins.
class SpinWheelController : public qv::Component {
 public:
  qv::Ref<qv::GameObject> SpinNormal;
  qv::Ref<qv::GameObject> SpinAfterWatchAds;
  qv::Ref<qv::Button> SpinAfterWatchAds1;

  void Update() override;

  void SpinResult1();
  void SpinResult2();
  void SpinResult3();
  void SpinResult4();
  void SpinResult5();
  void SpinResult6();
  void SpinResult7();
  void SpinResult8();
  void SpinResult9();
  void SpinResult10();

  // The wheel's knot click, on the shared effects channel so the sound setting reaches it.
  void PlayKnotSound(std::shared_ptr<qv::AudioClip> clip, float volume);

  static void Fields(qv::FieldList<SpinWheelController, qv::Component>& f);

 private:
  static void Win(int coins, const char* logText);
  static void Lose(const char* logText);
};
