/*
 * Runs the coin shop against a scripted store and checks set-up, buying, crediting, failure and
 * restoring, mostly through log lines and the stored Coins. Shop creates the component, steps a
 * frame so that it starts up and, unless told otherwise, lets the store finish its set-up; the
 * test then plays the store's part with calls such as Complete or Fail. The set-up is held in
 * static members shared by all shops, so the fixture clears them before and after each test. A
 * button only starts a purchase; the coins come when the store completes it.
 */
#include "rewards/Purchaser.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/prefs/Prefs.h"
#include "platform/services/Config.h"
#include "platform/services/Services.h"
#include "platform/services/purchase/ScriptedPurchaseService.h"
#include "services/EffectsPlayer.h"
#include "support/EngineTest.h"
#include "support/TempStore.h"

using namespace qv;

namespace {

class PurchaserTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // Cleared before the new store goes in, so that the first shop of the test sets itself up with
    // this store and not with what an earlier test left.
    Purchaser::m_StoreController = nullptr;
    Purchaser::m_StoreExtensionProvider = nullptr;
    PurchaseService::Install(std::make_unique<ScriptedPurchaseService>());
    // Not owned here: Install took the service over, and the pointer is good only until TearDown
    // installs others.
    store_ = ScriptedPurchaseService::Installed();
    MakeEffectsPlayer();
  }
  void TearDown() override {
    EngineTest::TearDown();
    Purchaser::m_StoreController = nullptr;
    Purchaser::m_StoreExtensionProvider = nullptr;
    qv::InstallScriptedServices();
    Config::Reset();
  }

  // A shop whose Start has run; the service's set-up is finished when `setUp` is true.
  Purchaser* Shop(bool setUp = true) {
    auto* shop = GameObject::Create("Shop")->AddComponent<Purchaser>();
    Engine::Step(1 / 60.f);
    // The store answers only when told to, so a test can look at the shop while its set-up is
    // still pending.
    if (setUp) store_->FinishInitialize();
    return shop;
  }

  TempStore prefs_{"purchaser"};
  ScriptedPurchaseService* store_ = nullptr;
};

TEST_F(PurchaserTest, SetsUpTheSixPacksAsConsumablesInTheShopsOrder) {
  LogCapture log;
  Shop();
  ASSERT_EQ(store_->initializeCount(), 1);
  const std::vector<std::string> expected = {"quorvex_5000coins.",  "quorvex_12000coins.",  "quorvex_30000coins.",
                                             "quorvex_60000coins.", "quorvex_130000coins.", "quorvex_350000coins."};
  const auto& products = store_->lastConfiguration().products;
  ASSERT_EQ(products.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(products[i].id, expected[i]);
    EXPECT_EQ(products[i].type, ProductType::Consumable);
  }
  EXPECT_TRUE(log.Contains("OnInitialized: PASS"));
  EXPECT_TRUE(Purchaser::IsInitialized());
  EXPECT_EQ(Purchaser::PRODUCT_130000_COINS, "quorvex_130000coins.");

  // A later shop uses the same set-up and takes the service's calls.
  Purchaser* later = Shop(false);
  // The count stays at one because the first shop's set-up still holds.
  EXPECT_EQ(store_->initializeCount(), 1);
  EXPECT_EQ(store_->listener(), later);
}

TEST_F(PurchaserTest, FailedSetUpIsLoggedAndTriedAgainByTheNextShop) {
  LogCapture log;
  Shop(false);
  store_->FailInitialize(InitializationFailureReason::PurchasingUnavailable);
  EXPECT_TRUE(log.Contains("OnInitializeFailed InitializationFailureReason:PurchasingUnavailable"));
  EXPECT_FALSE(Purchaser::IsInitialized());
  Shop();
  // A failure leaves nothing behind that counts as set up, so the second shop asks the store
  // again.
  EXPECT_EQ(store_->initializeCount(), 2);
  EXPECT_TRUE(Purchaser::IsInitialized());
}

TEST_F(PurchaserTest, CompletedPurchaseAddsThatPacksCoinsAndSaves) {
  struct Case {
    std::string id;
    int coins;
  };
  // The full stop at the end belongs to the id and the match is exact: the last three rows lack
  // it, differ in case or name no pack. The store is still told Complete for them, but no coins
  // are added and no sound plays.
  const std::vector<Case> cases = {
      {"quorvex_5000coins.", 5000},     {"quorvex_12000coins.", 12000},   {"quorvex_30000coins.", 30000},
      {"quorvex_60000coins.", 60000},   {"quorvex_130000coins.", 130000}, {"quorvex_350000coins.", 350000},
      {"quorvex_5000coins", 0},         {"QUORVEX_5000COINS.", 0},        {"quorvex_999coins.", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    Engine::Reset();
    AudioRecorder::Instance().Clear();
    Prefs::DeleteAll();
    // A starting balance shows that coins are added and not put in its place: 250 and 5000 give
    // 5250.
    Prefs::SetInt("Coins", 250);
    Prefs::Save();
    // The reset took the earlier effects player with the scene, and the pickup sound is counted
    // below.
    MakeEffectsPlayer();
    Shop();

    EXPECT_EQ(store_->Complete(c.id), PurchaseProcessingResult::Complete);
    EXPECT_EQ(Prefs::GetInt("Coins"), 250 + c.coins);
    EXPECT_EQ(OneShots("PlayerGetItem"), c.coins > 0 ? 1 : 0);
    // Reads the settings again from the store, so coins that were added but never saved would be
    // missed here.
    prefs_.Reopen();
    EXPECT_EQ(Prefs::GetInt("Coins"), 250 + c.coins);
  }
}

TEST_F(PurchaserTest, BalanceSaturatesInsteadOfTurningNegative) {
  // Adding 350000 to a balance 10 below the limit would overflow an int, so the sum has to stop at
  // INT_MAX.
  Prefs::SetInt("Coins", INT_MAX - 10);
  Shop();
  store_->Complete("quorvex_350000coins.");
  EXPECT_EQ(Prefs::GetInt("Coins"), INT_MAX);
}

TEST_F(PurchaserTest, EachButtonClicksAndStartsItsPack) {
  // Pairs each button's method with the id it must send, so a swapped pack shows up by name.
  const std::vector<std::pair<void (Purchaser::*)(), std::string>> buttons = {
      {&Purchaser::Buy5000Coins, "quorvex_5000coins."},     {&Purchaser::Buy12000Coins, "quorvex_12000coins."},
      {&Purchaser::Buy30000Coins, "quorvex_30000coins."},   {&Purchaser::Buy60000Coins, "quorvex_60000coins."},
      {&Purchaser::Buy130000Coins, "quorvex_130000coins."}, {&Purchaser::Buy350000Coins, "quorvex_350000coins."},
  };
  Purchaser* shop = Shop();
  LogCapture log;
  std::vector<std::string> expected;
  for (const auto& [buy, id] : buttons) {
    (shop->*buy)();
    expected.push_back(id);
    EXPECT_TRUE(log.Contains("Purchasing product asychronously: '" + id + "'"));
  }
  EXPECT_EQ(store_->purchasesStarted(), expected);
  EXPECT_EQ(OneShots("ButtonClick"), 6);
  EXPECT_EQ(Prefs::GetInt("Coins"), 0);  // nothing is credited until the store completes
}

TEST_F(PurchaserTest, ButtonBeforeSetUpLogsAndStartsNothing) {
  Purchaser* shop = Shop(false);
  LogCapture log;
  shop->Buy5000Coins();
  EXPECT_TRUE(log.Contains("BuyProductID FAIL. Not initialized."));
  // The click sounds before the check for set-up, so even a refused button is heard.
  EXPECT_EQ(OneShots("ButtonClick"), 1);
  EXPECT_TRUE(store_->purchasesStarted().empty());
}

TEST_F(PurchaserTest, UnknownOrUnavailableProductIsNotBought) {
  Purchaser* shop = Shop();
  store_->SetAvailable("quorvex_12000coins.", false);
  LogCapture log;
  shop->Buy12000Coins();
  // One id is known but unavailable and the other is unknown; both end in the same message, hence
  // the count of two.
  shop->BuyProductID("quorvex_1coins.");
  EXPECT_EQ(log.Count("BuyProductID: FAIL. Not purchasing product, either is not found or is not available for purchase"), 2);
  EXPECT_TRUE(store_->purchasesStarted().empty());
}

TEST_F(PurchaserTest, FailedPurchaseIsLoggedWithTheReasonAndChangesNoCoins) {
  Shop();
  LogCapture log;
  // The failure arrives without a button press, so only the shop's handling of the store's answer
  // is tested.
  store_->Fail("quorvex_60000coins.", PurchaseFailureReason::UserCancelled);
  EXPECT_TRUE(log.Contains("OnPurchaseFailed: FAIL. Product: 'quorvex_60000coins.', PurchaseFailureReason: UserCancelled"));
  EXPECT_EQ(Prefs::GetInt("Coins"), 0);
}

TEST_F(PurchaserTest, RestoreAsksTheStoreOnlyOnApplePlatforms) {
  {
    Purchaser* shop = Shop(false);
    LogCapture log;
    shop->RestorePurchases();
    EXPECT_TRUE(log.Contains("RestorePurchases FAIL. Not initialized."));
  }
  // Completes the set-up of the shop made above, which is still in the scene and is found again in
  // each row.
  store_->FinishInitialize();
  struct Case {
    std::string platform;
    bool asks;
  };
  for (const Case& c : std::vector<Case>{{"Android", false}, {"Linux", false}, {"iPhone", true}, {"macOS", true}}) {
    SCOPED_TRACE(c.platform);
    Config::Override("store.platform", c.platform);
    // The count runs on over the rows, so each row compares with its own starting value.
    const int before = store_->restoreCount();
    LogCapture log;
    FindObjectOfType<Purchaser>()->RestorePurchases();
    if (!c.asks) {
      EXPECT_TRUE(log.Contains("RestorePurchases FAIL. Not supported on this platform. Current = " + c.platform));
      EXPECT_EQ(store_->restoreCount(), before);
      continue;
    }
    EXPECT_TRUE(log.Contains("RestorePurchases started ..."));
    // There is something to answer only if the shop really asked the store, so this also proves
    // the request.
    ASSERT_TRUE(store_->AnswerRestore(false));
    EXPECT_TRUE(log.Contains(
        "RestorePurchases continuing: false. If no further messages, no purchases available to restore."));
  }
}

TEST_F(PurchaserTest, GoldLabelFollowsTheBalanceAndAGoneShopIsNoLongerCalled) {
  Purchaser* shop = Shop();
  auto* label = GameObject::Create("Gold")->AddComponent<Label>();
  shop->GoldText = label;
  Prefs::SetInt("Coins", 1234);
  // The label takes up the new balance during a frame, not when the setting is written.
  Engine::Step(1 / 60.f);
  EXPECT_EQ(label->text(), "1234");

  Destroy(shop->gameObject());
  // The shop is gone by the end of this frame and must have withdrawn as listener, or the store
  // would go on calling a destroyed object.
  Engine::Step(1 / 60.f);
  EXPECT_EQ(store_->listener(), nullptr);
}

}  // namespace
