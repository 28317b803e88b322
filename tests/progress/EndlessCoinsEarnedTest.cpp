/*
 * Tests that losing an endless run pays a tenth of the coins picked up and shows that amount on
 * the failure panel, while a lost level pays nothing. Each case loads a real scene, sets the run's
 * coin count, kills the ship and waits for the panel, then compares label and balance.
 */
#include <gtest/gtest.h>

#include "battle/LevelManager.h"
#include "enemies/ShipHit.h"
#include "platform/physics/Collider2D.h"
#include "progress/EndPanelScene.h"
#include "progress/LevelFailedUIController.h"
#include "rewards/EndlessCoinEarn.h"
#include "shared/Coins.h"

using namespace qv;

namespace {

const char* const kEarned = "Canvas/panel_LevelFailed/Board/CoinsEarned/Pill/Amount";

class EndlessCoinsEarnedTest : public EndPanelScene {
 protected:
  void TearDown() override {
    EndPanelScene::TearDown();
    LevelManager::CheckBuyHeath = 0;
  }

  void Open(const char* scene, GameState mode) {
    ASSERT_TRUE(SceneManager::LoadNow(scene));
    // The mode is set before the first frame, so the run starts in it.
    TrackingSceneController::Instance()->gameState = mode;
    gm = Object("GameManager")->GetComponent<GameManagerBehavior>();
    Frames(1);
  }
  // The ship is lost with `coins` picked up in the run; true once the failure panel shows.
  bool LoseWith(int coins) {
    GameManagerBehavior::CoinsEarn = coins;
    GameObject* ship = Object("ship");
    if (!ship) return false;
    ShipHit::Kill(*ship->transform()->Find("Player")->gameObject()->GetComponent<Collider2D>(), gm, nullptr, true);
    return FramesUntilShown("Canvas/panel_LevelFailed");
  }
};

TEST_F(EndlessCoinsEarnedTest, TheEndlessFailurePanelShowsTheTenthThatWasPaidAtEachLoss) {
  Open("Endless", GameState::EndlessScene);
  ASSERT_TRUE(LoseWith(27));
  ASSERT_TRUE(LabelAt(kEarned));
  EXPECT_EQ(LabelAt(kEarned)->text(), "2");
  EXPECT_EQ(Coins::Balance(), 2);

  // After a revive the run's count starts again: the second loss shows (and pays) its own tenth.
  LevelManager::CheckBuyHeath = 1;
  // The panel needs a frame to see the shield and enable the button; until then the press would be
  // refused.
  Frames(1);
  ASSERT_TRUE(ButtonAt("Canvas/panel_LevelFailed/Board/btn_TakeHeath")->Press());
  Frames(2);
  ASSERT_TRUE(LoseWith(35));
  // Whole tenths only: 35 gives 3, and with the 2 from the first loss the balance is 5.
  EXPECT_EQ(LabelAt(kEarned)->text(), "3");
  EXPECT_EQ(Coins::Balance(), 5);
}

TEST_F(EndlessCoinsEarnedTest, ALevelsFailurePanelPaysNothingAndShowsNoEarnings) {
  Open("Level1", GameState::AdventureScene);
  ASSERT_TRUE(LoseWith(27));
  EXPECT_EQ(FindObjectOfType<EndlessCoinEarn>(), nullptr);
  EXPECT_EQ(Coins::Balance(), 0);
}

}  // namespace
