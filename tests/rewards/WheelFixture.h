/*
 * Sets up the wheel panel for tests, from its template to a canvas, with sound effects and a video
 * service the test can answer by hand. SetUp puts the services, the effect player and the video
 * manager in place before the panel is created, then runs two frames so the wheel can lay itself
 * out. Tests start spins on wheel_, or through the buttons, and move time on with Run or RunSpin.
 * TearDown resets what is shared between tests.
 */
#pragma once

#include <gtest/gtest.h>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/content/Content.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/prefs/Prefs.h"
#include "platform/services/Services.h"
#include "platform/services/ads/ScriptedVideoService.h"
#include "platform/ui/Canvas.h"
#include "rewards/PrizeWheel.h"
#include "rewards/PrizeWheel_Reward.h"
#include "rewards/SpinWheelController.h"
#include "services/VideoAdManager.h"
#include "shared/FXSound.h"
#include "support/EngineTest.h"
#include "support/TempStore.h"

// The menu's wheel panel as the game builds it (assets/templates/panel_wheel.json) on a canvas,
// with the effect player and a scripted video service.
class WheelPanelTest : public EngineTest {
 protected:
  static constexpr float kFrame = 1.0f / 60;

  void SetUp() override {
    EngineTest::SetUp();
    // A fixed seed makes the drawn slices the same on each run.
    qv::Random::InitState(7);
    qv::Prefs::SetInt("Sound", 1);
    auto video = std::make_unique<qv::ScriptedVideoService>();
    // The service takes ownership on the next line, so this plain pointer is taken first and is
    // good only while that service stays installed.
    video_ = video.get();
    qv::RewardedVideoService::Install(std::move(video));

    auto* fx = qv::GameObject::Create("FXSound");
    fx->AddComponent<qv::AudioSource>();
    auto* player = fx->AddComponent<FXSound>();
    // Member pointers let one loop fill the clip fields, each from the asset of the same name.
    for (auto [clip, name] : {std::pair{&FXSound::ButtonClick, "ButtonClick"}, {&FXSound::PlayerGetItem, "PlayerGetItem"},
                              {&FXSound::SpinningSound, "SpinningSound"}, {&FXSound::SpinningLose, "SpinningLose"},
                              {&FXSound::DisActiveBtn, "DisActiveBtn"}})
      player->*clip = qv::AudioClip::Find(name);

    qv::GameObject::Create("VideoAds")->AddComponent<VideoAdManager>();

    // Comes before the template is loaded, which relies on the content loader.
    qv::InstallContentLoader();
    auto* canvas = qv::GameObject::Create("Canvas");
    canvas->AddComponent<qv::Canvas>();
    qv::GameObject* tpl = qv::TemplateStore::Get().Load("panel_wheel");
    ASSERT_NE(tpl, nullptr);
    panel_ = qv::Instantiate(tpl, canvas->transform());
    wheel_ = panel_->GetComponentInChildren<PrizeWheel>();
    controller_ = panel_->GetComponent<SpinWheelController>();
    ASSERT_NE(wheel_, nullptr);
    ASSERT_NE(controller_, nullptr);
    Run(2);  // the wheel lays itself out the frame after it shows
  }
  void TearDown() override {
    EngineTest::TearDown();
    // Replaces this test's video service, and the static flag goes back to 0; otherwise an owed
    // spin would carry over into the next test.
    qv::InstallScriptedServices();
    PrizeWheel::checkFreeSpinInt = 0;
  }

  void Run(int frames) {
    for (int i = 0; i < frames; ++i) qv::Engine::Step(kFrame);
  }
  // Runs until the spin is over; false when it is still turning after `seconds`.
  bool RunSpin(float seconds = 8) {
    // The default 8 s come to 480 frames, but the loop ends as soon as the wheel stops.
    for (int i = 0; i < seconds / kFrame && wheel_->mIsPlaying; ++i) qv::Engine::Step(kFrame);
    return !wheel_->mIsPlaying;
  }
  // The path must name an existing child of the panel, since the result is used directly.
  qv::GameObject* Find(const char* path) const { return panel_->transform()->Find(path)->gameObject(); }
  qv::Button* SpinButton() const { return Find("Buttons/SpinNormal/SpinBtn")->GetComponent<qv::Button>(); }
  qv::Button* VideoButton() const { return Find("Buttons/SpinAfterWatchAds/SpinAdBtn")->GetComponent<qv::Button>(); }
  // Reads the clip set on the effect player's source, so it tells which effect was chosen last,
  // not that it was heard. Empty when no clip is set.
  std::string SelectedClip() const {
    const auto& clip = FXSound::THIS->fxSound->clip();
    return clip ? clip->name() : "";
  }
  // Which slice the pointer at the top reads on the wheel as it stands.
  int SliceUnderPointer() const {
    const float size = 360.0f / wheel_->mRewards.size();
    // Slices are centred on multiples of their size, so half a slice is added before dividing.
    // With ten slices, a rotation of 350 gives 368, wraps to 8 and reads slice 0; 20 gives 56 and
    // reads slice 1.
    float a = qv::Mathf::Repeat(wheel_->_Wheel->transform()->localRotation() + size / 2, 360);
    // The remainder keeps the index in range should rounding bring the division up to the slice
    // count.
    return static_cast<int>(a / size) % static_cast<int>(wheel_->mRewards.size());
  }

  TempStore store_{"wheel"};
  qv::ScriptedVideoService* video_ = nullptr;
  qv::GameObject* panel_ = nullptr;
  PrizeWheel* wheel_ = nullptr;
  SpinWheelController* controller_ = nullptr;
};
