/*
 * Steps the reward popup frame by frame from opening to closing and compares the stored "Coins"
 * with what the popup shows. A reward starts with the gift box, goes on to the count, then the
 * payment, and only after that may the popup close. The fixture counts the opened and closed
 * events, so a missing or repeated event shows as a wrong number. The last test stands apart and
 * covers the label for coins earned in a run.
 */
#include "rewards/RewardUIController.h"

#include <gtest/gtest.h>

#include "battle/GameManagerBehavior.h"
#include "platform/anim/Animator.h"
#include "platform/prefs/Prefs.h"
#include "rewards/EndlessCoinEarn.h"
#include "rewards/GiftScene.h"

using namespace qv;
using Tandrel::RewardUIController;

namespace {

// The real popup template, opened as the gift opens it.
class RewardPopupTest : public GiftScene {
 protected:
  void SetUp() override {
    GiftScene::SetUp();
    Place("panel_gift_bar");  // any template: it brings the popup along
    // The events belong to the class and outlive this fixture, and the handlers capture it, so
    // their ids are kept for removal in TearDown.
    closedId_ = RewardUIController::RewardUIClosed.Add([this] { ++closed_; });
    openedId_ = RewardUIController::RewardUIOpened.Add([this] { ++opened_; });
  }
  void TearDown() override {
    RewardUIController::RewardUIClosed.Remove(closedId_);
    RewardUIController::RewardUIOpened.Remove(openedId_);
    GiftScene::TearDown();
  }
  // Returns while the reward is still running: callers must step frames to see the count, the
  // payment and the close.
  RewardUIController* Open(int amount) {
    PopupObject()->SetActive(true);
    Backdrop()->SetActive(true);
    Popup()->Reward(amount);
    return Popup();
  }
  // Frames until the gift box has burst and the count has begun.
  void RunToTheCount() {
    // The limit of 400 frames turns a popup that never bursts into a failed assertion instead of
    // an endless loop.
    for (int i = 0; i < 400 && !Popup()->reward->activeSelf(); ++i) Frames(1);
    ASSERT_TRUE(Popup()->reward->activeSelf());
  }
  static int Coins() { return Prefs::GetInt("Coins"); }

  int closed_ = 0, opened_ = 0;
  int closedId_ = 0, openedId_ = 0;
};

TEST_F(RewardPopupTest, PaysBeforeItCanCloseAndCountsOneNumberPerFrame) {
  Prefs::SetInt("Coins", 100);
  RewardUIController* popup = Open(50);
  EXPECT_EQ(opened_, 1);
  EXPECT_TRUE(popup->isRewarding);
  EXPECT_TRUE(popup->animatedGiftBox->activeSelf());
  EXPECT_FALSE(popup->congratsText->activeSelf());

  Frames(60);
  popup->Close();
  EXPECT_TRUE(PopupObject()->activeSelf()) << "closing while rewarding is ignored";
  EXPECT_EQ(closed_, 0);
  // If this were paid too, the balance checked below would be 1150 and not 150.
  popup->Reward(1000);  // a second amount while the first runs is not paid

  RunToTheCount();
  EXPECT_FALSE(popup->animatedGiftBox->activeSelf());
  EXPECT_TRUE(popup->coinIcon->activeSelf());
  EXPECT_EQ(popup->rewardText->text(), "1");
  // The count stands at 1 here and adds one a frame: 48 frames later it is 49, the next frame
  // shows 50, and the one after that pays 100 + 50.
  Frames(48);
  EXPECT_EQ(popup->rewardText->text(), "49");
  EXPECT_EQ(Coins(), 100) << "the coins come once the count is done";
  Frames(1);
  EXPECT_EQ(popup->rewardText->text(), "50");
  Frames(1);
  EXPECT_EQ(Coins(), 150);
  EXPECT_TRUE(popup->isRewarding);

  for (int i = 0; i < 120 && popup->isRewarding; ++i) Frames(1);
  ASSERT_FALSE(popup->isRewarding);
  EXPECT_EQ(Coins(), 150) << "paid before it can close";
  EXPECT_TRUE(popup->congratsText->activeSelf());
  EXPECT_TRUE(popup->sunburst->activeSelf());
  EXPECT_EQ(popup->reward->GetComponent<Animator>()->currentStateName(), "Shown") << "the \"Reward\" pop ran";
  EXPECT_EQ(popup->sunburst->GetComponent<Animator>()->currentStateName(), "Spin") << "the burst ran";

  popup->Close();
  EXPECT_FALSE(PopupObject()->activeSelf());
  EXPECT_FALSE(Backdrop()->activeSelf());
  EXPECT_EQ(closed_, 1);
  Frames(120);
  EXPECT_EQ(closed_, 1) << "its own close does not come again";
  EXPECT_EQ(Coins(), 150);
}

TEST_F(RewardPopupTest, RewardZeroCountsNothingAndClosesItselfOnce) {
  Prefs::SetInt("Coins", 7);
  RewardUIController* popup = Open(0);
  // A marker that counting would overwrite, so an untouched label proves that no number was
  // written.
  popup->rewardText->SetText("-");
  RunToTheCount();
  Frames(1);
  EXPECT_EQ(popup->rewardText->text(), "-") << "no number is counted";
  for (int i = 0; i < 400 && PopupObject()->activeSelf(); ++i) Frames(1);
  EXPECT_FALSE(PopupObject()->activeSelf());
  EXPECT_FALSE(Backdrop()->activeSelf());
  EXPECT_EQ(Coins(), 7);
  EXPECT_EQ(opened_, 1);
  EXPECT_EQ(closed_, 1);
  // Runs on well past the close to catch a second closed event from a step left running.
  Frames(200);
  EXPECT_EQ(closed_, 1);
}

TEST_F(RewardPopupTest, HiddenWhileRewardingItStillPaysAndCanRewardAgain) {
  RewardUIController* popup = Open(30);
  Frames(30);
  // Hiding cuts the sequence short before the count is over, so the full 30 must be paid during
  // this call, with no frame run in between and no closed event.
  PopupObject()->SetActive(false);
  EXPECT_EQ(Coins(), 30);
  EXPECT_FALSE(popup->isRewarding);
  EXPECT_EQ(closed_, 0);
  EXPECT_EQ(RunPopup(), 0) << "nothing more is paid";

  Open(5);
  EXPECT_EQ(RunPopup(), 5);
  EXPECT_EQ(closed_, 1);
}

TEST(EndlessCoinEarn, ShowsATenthOfTheRunsCoins) {
  Engine::Reset();
  GameObject* go = GameObject::Create("Earned");
  // Kept inactive until the label and the coins are set, because activation is what fills the
  // label. 27 / 10 drops the remainder and gives 2.
  go->SetActive(false);
  auto* label = go->AddComponent<qv::Label>();
  auto* earn = go->AddComponent<EndlessCoinEarn>();
  earn->CoinsEarnText = label;
  const int saved = GameManagerBehavior::CoinsEarn;
  GameManagerBehavior::CoinsEarn = 27;
  go->SetActive(true);
  // The static goes back before the checks, so the component must already have taken its value
  // when it was activated.
  GameManagerBehavior::CoinsEarn = saved;
  EXPECT_EQ(label->text(), "2");
  EXPECT_EQ(earn->coinint, 2);
  Engine::Reset();
}

}  // namespace
