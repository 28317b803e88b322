#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "battle/GameManagerBehavior.h"
#include "platform/content/Content.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/headless/AudioRecorder.h"
#include "platform/prefs/Prefs.h"
#include "platform/services/ads/ScriptedBannerService.h"
#include "platform/services/ads/ScriptedVideoService.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "services/BannerAdController.h"
#include "shared/GameState.h"
#include "shared/TrackingSceneController.h"
#include "support/EngineTest.h"
#include "support/TempStore.h"

// The game's battle base loaded as a numbered level or as endless mode, with scripted ad services
// and a banner controller whose first interstitial has loaded. Each SetUp starts from an empty store.
class EndPanelScene : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    qv::Prefs::DeleteAll();  // cases of one test each start from a fresh store
    qv::InstallContentLoader();
    qv::RewardedVideoService::Install(std::make_unique<qv::ScriptedVideoService>());
    qv::BannerAdService::Install(std::make_unique<qv::ScriptedBannerService>());
    qv::GameObject::Create("BannerAdController")->AddComponent<BannerAdController>();
    banners()->FinishLoads();
  }

  void Load(GameState mode, int level) {
    ASSERT_TRUE(qv::SceneManager::LoadNow("Battle"));
    TrackingSceneController::Instance()->gameState = mode;
    gm = qv::GameObject::Find("GameManager")->GetComponent<GameManagerBehavior>();
    gm->scenesValue = level;
    Frames(1);  // the run starts
  }

  // Steps until the object shows (at most `limit` frames); false if it never does.
  static bool FramesUntilShown(const char* path, int limit = 120) {
    for (int i = 0; i < limit; ++i) {
      if (qv::GameObject* go = qv::GameObject::Find(path); go && go->activeInHierarchy()) return true;
      qv::Engine::Step(1.0f / 60);
    }
    return false;
  }

  static qv::GameObject* Object(const std::string& path) { return qv::GameObject::Find(path); }
  static qv::Label* LabelAt(const std::string& path) {
    qv::GameObject* go = Object(path);
    return go ? go->GetComponent<qv::Label>() : nullptr;
  }
  static qv::Button* ButtonAt(const std::string& path) {
    qv::GameObject* go = Object(path);
    return go ? go->GetComponent<qv::Button>() : nullptr;
  }
  static std::string SceneName() { return qv::SceneManager::GetActiveScene().name(); }
  static GameState Mode() { return TrackingSceneController::Instance()->gameState; }

  static qv::ScriptedBannerService* banners() { return qv::ScriptedBannerService::Installed(); }
  static qv::ScriptedVideoService* videos() { return qv::ScriptedVideoService::Installed(); }
  static int InterstitialsShown() {
    int shows = 0;
    for (const auto& ad : banners()->interstitials()) shows += ad->shows;
    return shows;
  }
  // Takes the banner down, so that a later ShowBanner is seen as a new banner on screen.
  static void TakeBannerDown() { BannerAdController::Instance()->DestroyBanner(); }
  static bool BannerUp() {
    const auto& all = banners()->banners();
    return !all.empty() && all.back()->shown && !all.back()->destroyed;
  }
  // After a panel's replay, next or back: `scene` loaded (the battle's manager gone with the old
  // scene), or with no scene none loaded.
  static void ExpectSceneAfterPress(const char* scene, const qv::Ref<GameManagerBehavior>& manager) {
    if (scene) {
      EXPECT_EQ(SceneName(), scene);
      EXPECT_FALSE(manager) << "the scene was loaded again";
    } else {
      EXPECT_TRUE(manager) << "no scene load";
    }
  }
  static int OneShots(const char* clip) { return qv::AudioRecorder::Instance().Count(qv::AudioEventKind::OneShot, clip); }

  TempStore store_{"endpanel"};
  GameManagerBehavior* gm = nullptr;
};
