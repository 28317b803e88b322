#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/content/Content.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/prefs/Prefs.h"
#include "platform/services/Config.h"
#include "platform/services/Services.h"
#include "platform/services/ads/RewardedVideoService.h"
#include "platform/services/ads/ScriptedVideoService.h"
#include "platform/services/http/HttpScript.h"
#include "platform/services/http/HttpService.h"
#include "platform/ui/Canvas.h"
#include "rewards/DailyEvent.h"
#include "rewards/DailyReward.h"
#include "rewards/RewardUIController.h"
#include "rewards/TimeManager.h"
#include "support/EngineTest.h"
#include "support/TempStore.h"

// A menu of the gift's own: a canvas with the real reward popup, gift and free-coins templates, the
// time requests answered by the test (HttpScript) and a scripted video service.
class GiftScene : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    qv::InstallContentLoader();
    qv::HttpService::Install(std::make_unique<qv::HttpScript>());
    qv::RewardedVideoService::Install(std::make_unique<qv::ScriptedVideoService>());
    DailyEvent::isFreeAd = 0;
  }
  void TearDown() override {
    EngineTest::TearDown();
    qv::InstallScriptedServices();
    qv::Config::Reset();
    DailyEvent::isFreeAd = 0;
  }

  // Drops the scene as leaving the menu would; the stored settings stay. Requests of the scene
  // that went are forgotten.
  void Leave() {
    qv::Engine::Reset();
    qv::HttpService::Install(std::make_unique<qv::HttpScript>());
  }

  qv::GameObject* Place(const char* templateName) {
    if (!canvas_) {
      qv::GameObject* canvas = qv::GameObject::Create("Canvas");
      canvas->AddComponent<qv::Canvas>();
      canvas_ = canvas;
      popupRoot_ = qv::Instantiate(qv::TemplateStore::Get().Load("reward_popup"), canvas->transform());
    }
    return qv::Instantiate(qv::TemplateStore::Get().Load(templateName), canvas_->transform());
  }
  qv::GameObject* PopupObject() const { return popupRoot_->transform()->Find("RewardUI")->gameObject(); }
  qv::GameObject* Backdrop() const { return popupRoot_->transform()->Find("RewardUIBG")->gameObject(); }
  Tandrel::RewardUIController* Popup() const { return PopupObject()->GetComponent<Tandrel::RewardUIController>(); }

  template <class T>
  T* Wire(T* feature) {
    feature->rewardUI = PopupObject();
    feature->rewardUIBG = Backdrop();
    return feature;
  }
  // The gift button with the menu's time manager.
  DailyReward* AddGift() { return Wire(Place("panel_gift")->GetComponent<DailyReward>()); }

  static qv::HttpScript& http() { return *qv::HttpScript::Installed(); }
  static qv::ScriptedVideoService& videos() { return *qv::ScriptedVideoService::Installed(); }

  // Answers the oldest time request, then runs the frames that take the answer in.
  static void ServerSays(const std::string& dateAndTime, int frames = 1) {
    ASSERT_TRUE(http().Answer(200, dateAndTime)) << "no time request waits";
    Frames(frames);
  }
  // Runs the popup to its end; the coins it paid.
  int RunPopup() {
    const int before = qv::Prefs::GetInt("Coins");
    for (int i = 0; i < 600 && PopupObject()->activeSelf(); ++i) Frames(1);
    EXPECT_FALSE(PopupObject()->activeSelf()) << "the popup closes by itself";
    return qv::Prefs::GetInt("Coins") - before;
  }

  TempStore store_{"gift"};

 private:
  qv::Ref<qv::GameObject> canvas_;
  qv::Ref<qv::GameObject> popupRoot_;
};
