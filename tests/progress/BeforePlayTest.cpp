#include <gtest/gtest.h>

#include <string>

#include "battle/GameManagerBehavior.h"
#include "battle/LevelManager.h"
#include "menus/MenuScene.h"
#include "platform/headless/AudioRecorder.h"
#include "platform/input/ScriptedInput.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "player/Player.h"

using namespace qv;

namespace {

constexpr const char* kPanel = "Canvas/panel_BeforePlay";
constexpr const char* kCoins = "Canvas/panel_BeforePlay/Window/Gold/Amount";
constexpr const char* kTitle = "Canvas/panel_BeforePlay/Window/Ribbon/Title";
constexpr const char* kShop = "Canvas/panel_BeforePlay/Window/BeforePlayView/ShopButton";
constexpr const char* kShopBack = "Canvas/panel_BeforePlay/Window/ShopView/Done";
constexpr const char* kBullet = "Canvas/panel_BeforePlay/Window/ShopView/Bullet";
constexpr const char* kPower = "Canvas/panel_BeforePlay/Window/ShopView/Power";
constexpr const char* kShield = "Canvas/panel_BeforePlay/Window/ShopView/Shield";
constexpr const char* kPlay = "Canvas/panel_BeforePlay/Window/Play";
constexpr const char* kClose = "Canvas/panel_BeforePlay/Window/Close";

// The pre-play panel of the real scenes, opened the way the player opens it and bought from
// through its buttons.
class BeforePlayTest : public MenuScene {
 protected:
  void SetUp() override {
    MenuScene::SetUp();
    LevelManager::CheckBuyHeath = 0;
  }

  // The menu first (it brings the banner), then the map with `coins`, then a press of `level`.
  void OpenPanel(int coins, int level = 1) {
    Open("Main");
    Prefs::SetInt("Coins", coins);
    Prefs::SetInt("LevelCompleted", 22);
    Open("Map_Level");
    Choose(level);
  }
  static void Choose(int level) {
    ASSERT_TRUE(Press("Canvas/Map/Content/Levels/Level" + std::to_string(level)));
    ASSERT_TRUE(Shown(kPanel));
  }
  static std::string Gold() { return At<Label>(kCoins)->text(); }
  static Color Card(const char* path) { return At<Image>(path)->color(); }
  static int Clicks() { return AudioRecorder::Instance().Count(AudioEventKind::OneShot, "ButtonClick"); }
};

TEST_F(BeforePlayTest, NineThousandCoinsBuyTheShieldAndNothingElseAndTheStartPaysForIt) {
  OpenPanel(9000);
  EXPECT_EQ(Gold(), "9000");
  EXPECT_EQ(At<Label>(kTitle)->text(), "LEVEL 1");
  EXPECT_TRUE(Press(kShop));
  EXPECT_FALSE(Shown("Canvas/panel_BeforePlay/Window/BeforePlayView"));
  const Color unbought = Card(kBullet);
  ASSERT_NE(unbought, Color::white()) << "the scene tints the cards until one is bought";

  EXPECT_TRUE(Press(kShield));
  EXPECT_EQ(Gold(), "1000");
  EXPECT_EQ(Card(kShield), Color::white());
  EXPECT_EQ(Prefs::GetInt("Coins"), 9000) << "nothing is paid before the start";
  EXPECT_EQ(LevelManager::CheckBuyHeath, 0) << "nor does the free revive come before it";

  const int clicks = Clicks();
  EXPECT_TRUE(Press(kBullet));
  EXPECT_EQ(Clicks(), clicks + 1) << "the click sounds all the same";
  EXPECT_EQ(Gold(), "1000");
  EXPECT_EQ(Card(kBullet), unbought);

  SetMode(GameState::BeforeStart);  // as the menu's start button leaves it
  loaded.clear();
  EXPECT_TRUE(Press(kPlay));
  EXPECT_EQ(LastLoaded(), "Level1");
  EXPECT_EQ(Prefs::GetInt("Coins"), 1000);
  EXPECT_EQ(LevelManager::CheckBuyHeath, 1) << "the free revive comes with the payment";
  EXPECT_EQ(Mode(), GameState::AdventureScene);
  EXPECT_TRUE(banners()->banners().back()->destroyed);

  // The level sets up its run in the mode the panel gave it, and the ship takes the shield.
  Frames(1);
  auto* gm = At<GameManagerBehavior>("GameManager");
  ASSERT_TRUE(gm);
  EXPECT_EQ(gm->Level_Infor->text(), "LEVEL 1");
  EXPECT_TRUE(At<Player>("Player")->saveZone);
  EXPECT_EQ(Prefs::GetInt("BoughtItem"), 0);
}

TEST_F(BeforePlayTest, TwoThousandFiveHundredCoinsBuyThePowerItemButNotTheBulletBoost) {
  OpenPanel(2500);
  Press(kShop);
  const Color unbought = Card(kBullet);

  EXPECT_TRUE(Press(kBullet));
  EXPECT_EQ(Gold(), "2500");
  EXPECT_EQ(Prefs::GetInt("BoughtItem"), 0);
  EXPECT_EQ(Card(kBullet), unbought);

  EXPECT_TRUE(Press(kPower));
  EXPECT_EQ(Gold(), "500");
  EXPECT_EQ(Card(kPower), Color::white());
  Press(kPlay);
  EXPECT_EQ(Prefs::GetInt("BoughtItem"), 2);
  EXPECT_EQ(LevelManager::CheckBuyHeath, 0);
}

TEST_F(BeforePlayTest, LeavingWithoutStartingPaysNothingAndTheNextVisitBuysNothing) {
  OpenPanel(2500);
  Press(kShop);
  Press(kPower);
  EXPECT_TRUE(Press(kClose));
  EXPECT_FALSE(Shown(kPanel));
  EXPECT_EQ(Prefs::GetInt("Coins"), 2500);

  Choose(2);
  EXPECT_EQ(Prefs::GetInt("BoughtItem"), 0) << "the unpaid choice is dropped";
  EXPECT_EQ(Gold(), "2500");
  EXPECT_FALSE(Shown("Canvas/panel_BeforePlay/Window/BeforePlayView")) << "the panel keeps the view it was left in";
  Press(kPower);
  EXPECT_EQ(Gold(), "2500") << "one item per panel until the scene is loaded again";
  EXPECT_EQ(Prefs::GetInt("BoughtItem"), 0);
  EXPECT_EQ(Card(kPower), Color::white()) << "the button bought last time stays white";

  EXPECT_TRUE(Press(kShopBack));
  EXPECT_TRUE(Shown("Canvas/panel_BeforePlay/Window/BeforePlayView"));
  EXPECT_FALSE(Shown("Canvas/panel_BeforePlay/Window/ShopView"));
  Press(kPlay);
  EXPECT_EQ(LastLoaded(), "Level2");
  EXPECT_EQ(Prefs::GetInt("Coins"), 2500);
}

// A choice counts only once it is paid: a shield chosen and left behind gives no free revive to
// the level started later from the same panel, which takes no coins for it either.
TEST_F(BeforePlayTest, AShieldChosenAndLeftIsNeitherPaidNorGivenAway) {
  OpenPanel(8000);
  Press(kShop);
  Press(kShield);
  Press(kClose);
  EXPECT_EQ(LevelManager::CheckBuyHeath, 0);
  Choose(1);
  Press(kPlay);
  EXPECT_EQ(LastLoaded(), "Level1");
  EXPECT_EQ(Prefs::GetInt("Coins"), 8000);
  EXPECT_EQ(LevelManager::CheckBuyHeath, 0);
  EXPECT_EQ(Prefs::GetInt("BoughtItem"), 0);
}

// The payment is saved when it is made: a game killed during the level (the store read back from
// disk) has paid for the item, as a normal exit would have.
TEST_F(BeforePlayTest, EachItemIsPaidAndSavedAtTheStart) {
  const std::pair<const char*, int> items[] = {{kBullet, 3000}, {kPower, 2000}, {kShield, 8000}};
  for (const auto& [item, price] : items) {
    SCOPED_TRACE(item);
    OpenPanel(10000);
    Press(kShop);
    Press(item);
    Press(kPlay);
    ASSERT_EQ(LastLoaded(), "Level1");
    Frames(30);
    store_.ReopenAfterAKill();
    EXPECT_EQ(Prefs::GetInt("Coins"), 10000 - price);
    EXPECT_EQ(Prefs::GetInt("BoughtItem"), 0) << "no copy of the item is left for a later run";
    LevelManager::CheckBuyHeath = 0;
  }
}

TEST_F(BeforePlayTest, AStoredLevelOfSixShowsLevelSevenAndStartsIt) {
  OpenPanel(0, 7);
  EXPECT_EQ(Prefs::GetInt("Level"), 6);
  EXPECT_EQ(At<Label>(kTitle)->text(), "LEVEL 7");
  loaded.clear();
  Press(kPlay);
  EXPECT_EQ(LastLoaded(), "Level7");
}

// The copy in a level scene, opened as the victory and failure panels' replay opens it.
class LevelScenePanel : public BeforePlayTest {
 protected:
  void OpenInLevel() {
    Open("Main");
    Prefs::SetInt("Level", 0);
    Prefs::SetInt("Coins", 3000);
    Open("Level1");
    SetMode(GameState::AdventureScene);
    GameObject* panel = Object("Canvas")->transform()->Find("panel_BeforePlay")->gameObject();
    ASSERT_FALSE(panel->activeSelf());
    panel->SetActive(true);
    loaded.clear();
  }
};

TEST_F(LevelScenePanel, StartReplaysTheLevelAndBackGoesToTheMap) {
  OpenInLevel();
  EXPECT_EQ(At<Label>(kTitle)->text(), "LEVEL 1");
  EXPECT_EQ(Gold(), "3000");
  Press(kShop);
  Press(kBullet);
  Press(kPlay);
  EXPECT_EQ(LastLoaded(), "Level1");
  EXPECT_EQ(Prefs::GetInt("Coins"), 0);

  OpenInLevel();
  EXPECT_TRUE(Press(kClose));
  EXPECT_EQ(LastLoaded(), "Map_Level");
  EXPECT_EQ(Mode(), GameState::AdventureScene) << "the way back sets no mode";
}

TEST_F(LevelScenePanel, TheBackKeyGoesToTheMap) {
  OpenInLevel();
  ScriptedInput::Back();
  Frames(6);
  EXPECT_EQ(LastLoaded(), "Map_Level");
}

}  // namespace
