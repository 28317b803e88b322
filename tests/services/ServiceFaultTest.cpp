#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "platform/core/Log.h"
#include "platform/services/Services.h"
#include "platform/services/leaderboard/ScriptedLeaderboardService.h"
#include "platform/services/purchase/LocalPurchaseService.h"
#include "platform/services/purchase/ScriptedPurchaseService.h"
#include "services/LeaderboardController.h"
#include "services/ServiceFaultScene.h"

using namespace qv;

namespace {

// ---- rewarded videos ------------------------------------------------------------------------------

enum class Feature { Wheel, FreeCoins, Revive };

enum class Fault {
  Fails,
  Skipped,
  LostThenAskedAgain,   // never answers; the player asks again
  LostThenLeft,         // never answers; the player leaves the scene and comes back
  AnswersTwice,         // finished, then the same video's handler is called again
  FailsThenFinishes,    // a second, contradicting answer for the same video
  AnswersAfterLeaving,  // finished after the player left the scene
};

const char* Name(Feature f) {
  switch (f) {
    case Feature::Wheel: return "Wheel";
    case Feature::FreeCoins: return "FreeCoins";
    case Feature::Revive: return "Revive";
  }
  return "";
}

const char* Name(Fault f) {
  switch (f) {
    case Fault::Fails: return "Fails";
    case Fault::Skipped: return "Skipped";
    case Fault::LostThenAskedAgain: return "LostThenAskedAgain";
    case Fault::LostThenLeft: return "LostThenLeft";
    case Fault::AnswersTwice: return "AnswersTwice";
    case Fault::FailsThenFinishes: return "FailsThenFinishes";
    case Fault::AnswersAfterLeaving: return "AnswersAfterLeaving";
  }
  return "";
}

constexpr int kWheelPrizes[] = {100, 0, 500, 0, 1000, 0, 50000, 0, 2000, 0};
constexpr int kFreeAds = 5;

// Drives one rewarded feature through its own buttons and counts the rewards it granted: wheel
// spins (each checked against the coins its slice pays), free-coins popups (each paying 5 to 20)
// and revives.
class RewardedVideoFaults : public ServiceFaultScene {
 protected:
  void SetUp() override {
    ServiceFaultScene::SetUp();
    popupHandler_ = Tandrel::RewardUIController::RewardUIOpened.Add([this] { ++popups_; });
  }
  void TearDown() override {
    Tandrel::RewardUIController::RewardUIOpened.Remove(popupHandler_);
    ServiceFaultScene::TearDown();
  }

  void OpenFeature(Feature f) {
    Prefs::SetInt("FreeAdsNumber", kFreeAds);
    Open("Main");
    switch (f) {
      case Feature::Wheel:
        ASSERT_TRUE(Press(kWheelButton));
        Frames(1);
        break;
      case Feature::FreeCoins:
        ASSERT_TRUE(FreeCoinsLive());
        break;
      case Feature::Revive:
        SetMode(GameState::AdventureScene);
        Open("Level1");
        panel_ = LoseLevelRun(1000);
        ASSERT_TRUE(panel_);
        Frames(1);
        break;
    }
  }

  // The feature's video button; false when it did not click.
  bool Ask(Feature f) {
    switch (f) {
      case Feature::Wheel: return Press(kWheelVideoButton);
      case Feature::FreeCoins: return Press(kFreeCoins);
      case Feature::Revive: return Press(kRevive);
    }
    return false;
  }

  // Lets what a finished video started run out, then checks the coins it paid.
  void Settle(Feature f, bool checkWheelCoins = true) {
    if (f == Feature::Wheel) {
      auto* wheel = At<PrizeWheel>(std::string(kWheelPanel) + "/WheelRoot");
      Frames(1);
      for (int i = 0; i < 8 * 60 && wheel && wheel->mIsPlaying; ++i) Frames(1);
      int prizes = 0;
      for (size_t i = linesSeen_; i < log_.Lines().size(); ++i) {
        const std::string& line = log_.Lines()[i];
        if (line.empty() || line.find_first_not_of("0123456789") != std::string::npos) continue;
        ++spins_;
        prizes += kWheelPrizes[std::stoi(line) - 1];
      }
      linesSeen_ = log_.Lines().size();
      if (checkWheelCoins) {
        EXPECT_EQ(Prefs::GetInt("Coins"), prizes) << "the coins of the slices the wheel stopped on";
      }
      Prefs::SetInt("Coins", 0);  // spent: the video spin stays the one on offer
    } else if (f == Feature::FreeCoins) {
      for (int i = 0; i < 600 && Shown(kRewardPopup); ++i) Frames(1);
      EXPECT_FALSE(Shown(kRewardPopup));
    } else {
      Frames(1);
    }
  }

  void Leave(Feature f) {
    if (f == Feature::Revive) {
      revivesBefore_ += panel_->countTakeHeath;
      panel_->randomuniads = 2;  // no unrewarded video on the way out
      ASSERT_TRUE(Press(kFailedBack));
      ASSERT_EQ(LastLoaded(), "Map_Level");
      return;
    }
    if (f == Feature::Wheel) {
      ASSERT_TRUE(Press(kWheelClose));
    }
    ASSERT_TRUE(Press(kStart));
    ASSERT_EQ(LastLoaded(), "Map_Level");
  }

  void ComeBack(Feature f) {
    if (f == Feature::Revive) {
      SetMode(GameState::AdventureScene);
      Open("Level1");
      panel_ = LoseLevelRun(1000);
      ASSERT_TRUE(panel_);
      Frames(1);
      return;
    }
    Open("Main");
    if (f == Feature::Wheel) {
      ASSERT_TRUE(Press(kWheelButton));
      Frames(1);
    } else {
      ASSERT_TRUE(FreeCoinsLive());
    }
  }

  int Rewards(Feature f) const {
    switch (f) {
      case Feature::Wheel: return spins_;
      case Feature::FreeCoins: return popups_;
      case Feature::Revive: return revivesBefore_ + (panel_ ? panel_->countTakeHeath : 0);
    }
    return 0;
  }

  // One video watched to the end after the fault; a revive first needs a run whose panel still
  // offers one.
  void WatchAnother(Feature f) {
    if (f == Feature::Revive && panel_->countTakeHeath > 0) {
      ASSERT_TRUE(LoseLevelRun(1000));
      Leave(f);
      ComeBack(f);
    }
    ASSERT_TRUE(Ask(f)) << "the video button works again";
    ASSERT_TRUE(videos_->Answer(ShowResult::Finished));
    Settle(f);
  }

  LogCapture log_;
  size_t linesSeen_ = 0;
  int spins_ = 0;
  int popups_ = 0;
  int popupHandler_ = 0;
  int revivesBefore_ = 0;
  LevelFailedUIController* panel_ = nullptr;
};

class EachFeatureAndFault : public RewardedVideoFaults,
                            public ::testing::WithParamInterface<std::tuple<Feature, Fault>> {};

TEST_P(EachFeatureAndFault, NoRewardIsGrantedTwiceOrForAnUnfinishedVideoAndTheFeatureCanBeUsedAgain) {
  const auto [feature, fault] = GetParam();
  OpenFeature(feature);
  const int coinsBefore = Prefs::GetInt("Coins");
  ASSERT_TRUE(Ask(feature));
  ASSERT_TRUE(videos_->videoOnScreen());

  int granted = 0;  // the rewards the fault itself is worth
  switch (fault) {
    case Fault::Fails:
      videos_->Answer(ShowResult::Failed);
      break;
    case Fault::Skipped:
      videos_->Answer(ShowResult::Skipped);
      break;
    case Fault::LostThenAskedAgain:
      videos_->Lose();
      break;
    case Fault::LostThenLeft:
      videos_->Lose();
      Leave(feature);
      ComeBack(feature);
      break;
    case Fault::AnswersTwice:
      videos_->Answer(ShowResult::Finished);
      videos_->AnswerAgain(ShowResult::Finished);
      granted = 1;
      break;
    case Fault::FailsThenFinishes:
      videos_->Answer(ShowResult::Failed);
      videos_->AnswerAgain(ShowResult::Finished);
      break;
    case Fault::AnswersAfterLeaving:
      Leave(feature);
      videos_->Answer(ShowResult::Finished);
      Frames(1);
      ComeBack(feature);
      break;
  }
  Settle(feature);
  EXPECT_EQ(Rewards(feature), granted);
  if (feature == Feature::FreeCoins && granted == 0) {
    EXPECT_EQ(Prefs::GetInt("Coins"), coinsBefore);
  }

  WatchAnother(feature);
  EXPECT_EQ(Rewards(feature), granted + 1) << "the next finished video pays exactly once";
  EXPECT_FALSE(AnyFlagSet()) << "wheel " << PrizeWheel::checkFreeSpinInt << ", free coins " << DailyEvent::isFreeAd
                             << ", revive " << LevelFailedUIController::isTakeHeath;
  EXPECT_FALSE(videos_->videoOnScreen());

  // Anything else answered later grants nothing more.
  videos_->AnswerAgain(ShowResult::Finished);
  Settle(feature);
  EXPECT_EQ(Rewards(feature), granted + 1);
  if (feature == Feature::FreeCoins) {
    const int paid = Prefs::GetInt("Coins") - coinsBefore;
    EXPECT_EQ(paid % 5, 0);
    EXPECT_GE(paid, 5 * (granted + 1));
    EXPECT_LE(paid, 20 * (granted + 1));
    EXPECT_LT(At<DataManager>("DataManager")->FreeAdNumber(), kFreeAds) << "each video asked for used one up";
  }
  if (feature == Feature::Revive) {
    EXPECT_FALSE(At<GameManagerBehavior>("GameManager")->gameOver);
    EXPECT_FALSE(panel_->gameObject()->activeSelf());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Videos, EachFeatureAndFault,
    ::testing::Combine(::testing::Values(Feature::Wheel, Feature::FreeCoins, Feature::Revive),
                       ::testing::Values(Fault::Fails, Fault::Skipped, Fault::LostThenAskedAgain, Fault::LostThenLeft,
                                         Fault::AnswersTwice, Fault::FailsThenFinishes, Fault::AnswersAfterLeaving)),
    [](const auto& info) { return std::string(Name(std::get<0>(info.param))) + "_" + Name(std::get<1>(info.param)); });

// A flag left at 1 by an unfinished video is served by the next finished one while its feature is
// on screen; what matters is that each such video pays once and only its own feature's reward.
TEST_F(RewardedVideoFaults, AFlagLeftOverPaysItsOwnRewardOnceAndNothingElse) {
  OpenFeature(Feature::FreeCoins);
  ASSERT_TRUE(Ask(Feature::FreeCoins));
  videos_->Answer(ShowResult::Skipped);
  ASSERT_EQ(DailyEvent::isFreeAd, 1);

  // The wheel's video finishes: its spin, and the free coins still owed.
  ASSERT_TRUE(Press(kWheelButton));
  Frames(1);
  ASSERT_TRUE(Ask(Feature::Wheel));
  ASSERT_TRUE(videos_->Answer(ShowResult::Finished));
  Settle(Feature::Wheel, false);  // the popup pays at the same time
  EXPECT_EQ(spins_, 1);
  Settle(Feature::FreeCoins);
  EXPECT_EQ(popups_, 1);
  EXPECT_FALSE(AnyFlagSet());

  // The wheel's flag left over, its panel closed: a free-coins video pays the coins only, and the
  // wheel waits for a video of its own.
  ASSERT_TRUE(Ask(Feature::Wheel));
  videos_->Answer(ShowResult::Skipped);
  ASSERT_TRUE(Press(kWheelClose));
  ASSERT_TRUE(FreeCoinsLive());
  ASSERT_TRUE(Ask(Feature::FreeCoins));
  ASSERT_TRUE(videos_->Answer(ShowResult::Finished));
  Settle(Feature::FreeCoins);
  EXPECT_EQ(popups_, 2);
  ASSERT_TRUE(Press(kWheelButton));
  Frames(60);
  Settle(Feature::Wheel, false);
  EXPECT_EQ(spins_, 1) << "opening the wheel is no free spin";
  EXPECT_EQ(PrizeWheel::checkFreeSpinInt, 1);
  ASSERT_TRUE(Ask(Feature::Wheel));
  ASSERT_TRUE(videos_->Answer(ShowResult::Finished));
  Settle(Feature::Wheel);
  EXPECT_EQ(spins_, 2);
  EXPECT_FALSE(AnyFlagSet());
}

// The popup takes a few seconds to pay and ignores a second reward meanwhile, so the free-coins
// button must not be reachable under it: a second video would be paid for with nothing.
TEST_F(RewardedVideoFaults, TheFreeCoinsButtonCannotStartAVideoWhileThePopupPays) {
  OpenFeature(Feature::FreeCoins);
  const int before = Prefs::GetInt("Coins");
  Tap(kFreeCoins);
  ASSERT_TRUE(videos_->videoOnScreen()) << "a tap on the button asks for a video";
  ASSERT_TRUE(videos_->Answer(ShowResult::Finished));
  Frames(30);
  ASSERT_TRUE(At<Tandrel::RewardUIController>(kRewardPopup)->isRewarding);

  Tap(kFreeCoins);
  EXPECT_FALSE(videos_->videoOnScreen()) << "the popup's backdrop takes the tap";
  Settle(Feature::FreeCoins);
  EXPECT_EQ(popups_, 1);
  const int paid = Prefs::GetInt("Coins") - before;
  EXPECT_TRUE(paid >= 5 && paid <= 20 && paid % 5 == 0) << paid;
  EXPECT_EQ(At<DataManager>("DataManager")->FreeAdNumber(), kFreeAds - 1);
}

// ---- purchases ------------------------------------------------------------------------------------

constexpr const char* kPack5000 = "Canvas/Features/Shop/panel_shop/Board/Pack5000";
constexpr const char* kPack12000 = "Canvas/Features/Shop/panel_shop/Board/Pack12000";
constexpr const char* kShopClose = "Canvas/Features/Shop/panel_shop/Board/Close";
constexpr const char* kDialogBuy = "Canvas/Features/Shop/panel_shop/Dialog/Box/Buy";
constexpr const char* kDialogCancel = "Canvas/Features/Shop/panel_shop/Dialog/Box/Cancel";

class PurchaseFaults : public ServiceFaultScene {
 protected:
  void OpenShop() {
    Open("Main");
    ASSERT_TRUE(Press(kShopButton));
    ASSERT_TRUE(Shown(kShop));
  }
  static int Coins() { return Prefs::GetInt("Coins"); }
};

// Every way the scripted store can refuse a started purchase.
TEST_F(PurchaseFaults, AFailedPurchasePaysNothingAndTheShopStillSells) {
  const PurchaseFailureReason reasons[] = {
      PurchaseFailureReason::PurchasingUnavailable, PurchaseFailureReason::ExistingPurchasePending,
      PurchaseFailureReason::ProductUnavailable,    PurchaseFailureReason::SignatureInvalid,
      PurchaseFailureReason::UserCancelled,         PurchaseFailureReason::PaymentDeclined,
      PurchaseFailureReason::DuplicateTransaction,  PurchaseFailureReason::Unknown,
  };
  PurchaseService::Install(std::make_unique<ScriptedPurchaseService>());
  ScriptedPurchaseService* store = ScriptedPurchaseService::Installed();
  OpenShop();
  ASSERT_TRUE(store->FinishInitialize());
  Prefs::SetInt("Coins", 40);
  int expected = 40;
  for (PurchaseFailureReason reason : reasons) {
    SCOPED_TRACE(std::string(ReasonName(reason)));
    const size_t started = store->purchasesStarted().size();
    ASSERT_TRUE(Press(kPack5000));
    ASSERT_EQ(store->purchasesStarted().size(), started + 1);
    LogCapture log;
    store->Fail("quorvex_5000coins.", reason);
    EXPECT_TRUE(log.Contains("PurchaseFailureReason: " + std::string(ReasonName(reason))));
    EXPECT_EQ(Coins(), expected);

    // The next purchase goes through and pays once.
    ASSERT_TRUE(Press(kPack12000));
    ASSERT_EQ(store->purchasesStarted().back(), "quorvex_12000coins.");
    EXPECT_EQ(store->Complete("quorvex_12000coins."), PurchaseProcessingResult::Complete);
    expected += 12000;
    EXPECT_EQ(Coins(), expected);
  }
  // A completed purchase reported failed afterwards keeps its coins; an unknown one pays none.
  store->Fail("quorvex_12000coins.", PurchaseFailureReason::Unknown);
  EXPECT_EQ(store->Complete("quorvex_1000000coins."), PurchaseProcessingResult::Complete);
  EXPECT_EQ(Coins(), expected);
}

// The desktop store asks in the shop's own dialog; each way of answering it.
TEST_F(PurchaseFaults, TheConfirmDialogPaysOnceForABuyAndNothingOtherwise) {
  enum class Answer { Buy, BuyTwice, BuyThenCancel, Cancel, CancelTwice, CloseTheShop, PackPressedAgain };
  struct Case {
    const char* name;
    Answer answer;
    int coins;
  };
  const Case cases[] = {
      {"buy", Answer::Buy, 5000},
      {"buy pressed twice", Answer::BuyTwice, 5000},
      {"buy then cancel", Answer::BuyThenCancel, 5000},
      {"cancel", Answer::Cancel, 0},
      {"cancel pressed twice", Answer::CancelTwice, 0},
      {"shop closed with the question open", Answer::CloseTheShop, 0},
      {"pack pressed again while asking, then buy", Answer::PackPressedAgain, 5000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    PurchaseService::Install(std::make_unique<LocalPurchaseService>());
    OpenShop();
    ASSERT_TRUE(Purchaser::IsInitialized());
    ASSERT_TRUE(Press(kPack5000));
    ASSERT_TRUE(Shown(std::string(kShop) + "/Dialog"));
    // Taken while the dialog shows: a second tap in the same frame reaches the same buttons.
    Button* buy = At<Button>(kDialogBuy);
    Button* cancel = At<Button>(kDialogCancel);
    switch (c.answer) {
      case Answer::Buy:
        Press(kDialogBuy);
        break;
      case Answer::BuyTwice:
        buy->Press();
        buy->Press();
        Frames(1);
        break;
      case Answer::BuyThenCancel:
        buy->Press();
        cancel->Press();
        Frames(1);
        break;
      case Answer::Cancel:
        Press(kDialogCancel);
        break;
      case Answer::CancelTwice:
        cancel->Press();
        cancel->Press();
        Frames(1);
        break;
      case Answer::CloseTheShop:
        Press(kShopClose);
        ASSERT_FALSE(Shown(kShop));
        ASSERT_TRUE(Press(kShopButton));
        break;
      case Answer::PackPressedAgain:
        Press(kPack12000);
        Press(kDialogBuy);
        break;
    }
    EXPECT_EQ(Coins(), c.coins);
    EXPECT_FALSE(Shown(std::string(kShop) + "/Dialog"));

    // The shop sells again, once, also after a trip away from the menu.
    Press(kStart);
    OpenShop();
    ASSERT_TRUE(Press(kPack12000));
    ASSERT_TRUE(Shown(std::string(kShop) + "/Dialog")) << "the store is not left waiting for an answer";
    Press(kDialogBuy);
    EXPECT_EQ(Coins(), c.coins + 12000);
  }
}

// ---- leaderboards ---------------------------------------------------------------------------------

TEST_F(ServiceFaultScene, AFailedSignInPostsNothingAndKeepsTheScoresForTheNextSignIn) {
  LeaderboardService::Install(std::make_unique<ScriptedLeaderboardService>());
  ScriptedLeaderboardService* boards = ScriptedLeaderboardService::Installed();
  boards->SetSignInAnswer(false);
  LeaderboardController::instance = nullptr;
  Prefs::SetInt("BestScoreAll", 4200);
  Prefs::SetInt("LevelCompleted", 3);
  Open("Main");
  ASSERT_TRUE(LeaderboardController::Instance());

  // The menu's button and the pause panel's quit button still open the boards, twice each.
  for (int i = 0; i < 2; ++i) ASSERT_TRUE(Press("Canvas/ViewMain/Buttons/Row/BtnLeaderBoard"));
  SetMode(GameState::AdventureScene);
  Open("Level1");
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(Press(kPauseBtn));
    ASSERT_TRUE(Press("Canvas/Pause/panel_Pause/Box/btn_Quit"));
    ASSERT_TRUE(Press(kResume));
  }
  EXPECT_TRUE(boards->posts().empty());
  int screens = 0;
  for (const auto& call : boards->calls()) screens += call.what == "ShowLeaderboards";
  EXPECT_EQ(screens, 4);

  // The stored numbers wait in the store: the next sign-in and board post them as they stand.
  Prefs::SetInt("Coins", 777);
  boards->SetSignInAnswer(true);
  boards->ClearCalls();
  LeaderboardController::Instance()->LogIn();
  LeaderboardController::Instance()->ShowLeaderBoard();
  std::vector<std::pair<std::string, std::int64_t>> posts;
  for (const auto& p : boards->posts()) posts.emplace_back(p.board, p.score);
  const auto* c = LeaderboardController::Instance();
  EXPECT_EQ(posts, (std::vector<std::pair<std::string, std::int64_t>>{{c->leaderboard_hiscore, 4200},
                                                                      {c->leaderboard_hiscore, 4200},
                                                                      {c->leaderboard_unlockmap, 3},
                                                                      {c->leaderboard_totalcoins, 777}}));
  qv::InstallScriptedServices();
  LeaderboardController::instance = nullptr;
}

}  // namespace
