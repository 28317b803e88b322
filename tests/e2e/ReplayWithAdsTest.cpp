#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/Finger.h"
#include "battle/GameManagerBehavior.h"
#include "enemies/ShipHit.h"
#include "platform/content/Content.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/input/ScriptedInput.h"
#include "platform/physics/Collider2D.h"
#include "platform/prefs/Prefs.h"
#include "platform/services/Services.h"
#include "platform/services/ads/InterstitialOverlay.h"
#include "platform/services/ads/LocalBannerService.h"
#include "platform/services/ads/LocalVideoService.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "player/Player.h"
#include "support/EngineTest.h"
#include "support/TempStore.h"

using namespace qv;

namespace {

// Level 1 reached and lost through the real scenes and a finger's taps, with the ad services a
// desktop player has: REPLAY on the failure panel shows the local interstitial, which covers the
// game (time held, the game's input blocked) until it is closed.
class ReplayWithAdsTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    InstallContentLoader();
    RewardedVideoService::Install(std::make_unique<LocalVideoService>(LocalVideoService::Settings{}));
    BannerAdService::Install(std::make_unique<LocalBannerService>(LocalBannerService::Settings{}));
  }
  void TearDown() override {
    EngineTest::TearDown();
    InstallScriptedServices();  // what every other test plays with
  }

  static Button* ButtonOf(const std::string& path) {
    GameObject* go = GameObject::Find(path);
    return go ? go->GetComponent<Button>() : nullptr;
  }
  // A button a finger can press: shown, interactable, and the first thing under its own centre.
  static bool Pressable(const std::string& path) {
    Button* button = ButtonOf(path);
    if (!button || !button->interactable) return false;
    Graphic* hit = EventSystem::Raycast(ScreenCentre(*button->gameObject()));
    for (Transform* t = hit ? hit->transform() : nullptr; t; t = t->parent()) {
      if (t->gameObject()->GetComponent<Button>()) return t->gameObject() == button->gameObject();
    }
    return false;
  }
  static void TapAt(Vector2 at) {
    ScriptedInput::PointerDown(ScreenPoint{at.x, at.y});
    Frames(3);
    ScriptedInput::PointerUp(ScreenPoint{at.x, at.y});
    Frames(1);
  }
  static void Tap(const std::string& path) {
    ASSERT_TRUE(Pressable(path)) << path;
    TapAt(ScreenCentre(*GameObject::Find(path)));
  }
  static std::string SceneName() { return SceneManager::GetActiveScene().name(); }

  // The menu, the map, level 1's pre-play panel, the level, the ship lost, REPLAY: the
  // interstitial is on screen over the level.
  void ReplayWithTheAdOnScreen() {
    ASSERT_TRUE(SceneManager::LoadNow("Main"));
    Seconds(2);  // the interstitial loads
    Tap("Canvas/ViewMain/Buttons/BtnStart");
    Seconds(1);
    Tap("Canvas/Map/Content/Levels/Level1");
    Seconds(0.5f);
    Tap("Canvas/panel_BeforePlay/Window/Play");
    Seconds(3);
    ASSERT_EQ(SceneName(), "Level1");
    ShipHit::Kill(*Player::instance->GetComponent<Collider2D>(), FindComponent<GameManagerBehavior>("GameManager"),
                  nullptr, true);
    Seconds(3);
    Tap("Canvas/panel_LevelFailed/Board/btn_Replay");
    ASSERT_TRUE(FindObjectOfType<InterstitialOverlay>());
  }

  TempStore store_{"replay-with-ads"};
};

TEST_F(ReplayWithAdsTest, TheAdClosedInEveryWayLeavesThePrePlayPanelAndItsWaysToTheMap) {
  enum class Way { CloseButton, BackKey, TapOutside };
  struct Case {
    const char* name;
    Way adTriedFirst;  // before its close button
    Way panelClosedBy;
  };
  const Case cases[] = {
      {"the ad's close button, the panel's close button", Way::CloseButton, Way::CloseButton},
      {"the back key on the ad, the back key on the panel", Way::BackKey, Way::BackKey},
      {"a tap outside the ad, a tap outside the panel, its close button", Way::TapOutside, Way::TapOutside},
  };
  const Vector2 outside{40, 40};  // the bottom-left corner: no control of the ad or the panel
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Engine::Reset();
    Prefs::DeleteAll();
    SetUp();
    ReplayWithTheAdOnScreen();
    if (HasFatalFailure()) return;

    // Neither the back key nor a tap beside it closes the ad; its close button does.
    if (c.adTriedFirst == Way::BackKey) ScriptedInput::Back();
    if (c.adTriedFirst == Way::TapOutside) TapAt(outside);
    Frames(2);
    auto* ad = FindObjectOfType<InterstitialOverlay>();
    ASSERT_TRUE(ad);
    TapAt(ScreenCentre(*ad->closeButton()->gameObject()));
    Seconds(0.5f);  // the panel pops in
    EXPECT_FALSE(FindObjectOfType<InterstitialOverlay>());
    EXPECT_EQ(SceneName(), "Level1");
    for (const char* path : {"Canvas/panel_BeforePlay/Window/Play", "Canvas/panel_BeforePlay/Window/Close"}) {
      EXPECT_TRUE(Pressable(path)) << path;
    }

    switch (c.panelClosedBy) {
      case Way::CloseButton: Tap("Canvas/panel_BeforePlay/Window/Close"); break;
      case Way::BackKey: ScriptedInput::Back(); break;
      case Way::TapOutside:
        TapAt(outside);
        Frames(30);
        EXPECT_TRUE(Pressable("Canvas/panel_BeforePlay/Window/Close")) << "a tap outside leaves the panel up";
        Tap("Canvas/panel_BeforePlay/Window/Close");
        break;
    }
    Seconds(1);
    EXPECT_EQ(SceneName(), "Map_Level");
    EXPECT_TRUE(Pressable("Canvas/Map/Content/Levels/Level1"));
  }
}

}  // namespace
