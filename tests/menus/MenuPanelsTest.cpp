/*
 * Checks the loading screen and the two back-key components, which all lead to the main menu. The
 * key is sent as a press lasting one frame, and the scenes loaded in answer are read from the
 * fixture's list.
 */
#include <gtest/gtest.h>

#include "menus/EscapeEvent.h"
#include "menus/EscapeEventBack.h"
#include "menus/Loading.h"
#include "menus/MenuScene.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/Image.h"

using namespace qv;

namespace {

class MenuPanels : public MenuScene {
 protected:
  static void BackKey() {
    InputEvents::KeyDown(KeyCode::Escape);
    Frames(1);
    InputEvents::KeyUp(KeyCode::Escape);
  }
};

TEST_F(MenuPanels, LoadingScreenFillsItsBarThenOpensTheStoredBuildIndex) {
  for (int stored : {0, 99, -1}) {
    SCOPED_TRACE(stored);
    SetUp();
    Prefs::SetInt("ScenesIDLoad", stored);
    Open("Loading");
    loaded.clear();
    // The bar fills in one second: half of it at 0.5, and the scene opens by 1.05.
    Seconds(0.5f);
    EXPECT_NEAR(At<Image>("Canvas/Bar/Fill")->fillAmount(), 0.5f, 0.03f);
    EXPECT_TRUE(loaded.empty());
    Seconds(0.55f);
    // an index outside the build order would leave the player here for good: the menu opens
    EXPECT_EQ(loaded, std::vector<std::string>{"Main"});
  }
}

TEST_F(MenuPanels, EscapeEventLeavesForTheMenuWhateverItsSceneName) {
  auto* escape = GameObject::Create("EscapeGO")->AddComponent<EscapeEvent>();
  escape->sceneName = "Map_Level";
  BackKey();
  EXPECT_EQ(loaded, std::vector<std::string>{"Main"});
}

TEST_F(MenuPanels, EscapeEventBackClosesItsPanelAndLoadsInTheBackground) {
  GameObject* view = GameObject::Create("Map_View");
  GameObject* panel = GameObject::Create("Panel");
  // The panel is inactive while the component is added and filled in, so its references are set
  // before it first becomes active and hides the view.
  panel->SetActive(false);
  auto* back = panel->AddComponent<EscapeEventBack>();
  back->Map_View = view;
  back->Panel = panel;
  back->leaveTheApplication = true;
  back->sceneName = "Main";
  panel->SetActive(true);
  EXPECT_FALSE(view->activeSelf()) << "the view hides while the panel is open";

  // Stands for a paused game; the back key must set the scale to 1 again.
  Time::SetTimeScale(0);
  BackKey();
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_TRUE(view->activeSelf());
  EXPECT_EQ(Time::timeScale(), 1);
  // The load runs in the background, so it gets a few frames to finish.
  Frames(10);
  EXPECT_EQ(loaded, std::vector<std::string>{"Main"});
}

}  // namespace
