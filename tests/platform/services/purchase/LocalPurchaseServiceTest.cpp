/*
 * Drives the coin shop panel through its buttons and checks what the purchase flow leaves behind:
 * the saved coin balance, the confirm dialog and the logged failure reasons. A pack button makes
 * the local store ask its question in the shop's dialog; Buy or Cancel there sends the result to
 * the Purchaser component, which credits the coins or logs the failure. The store service, the
 * Purchaser statics and the config are shared by the whole process, so the fixture sets them
 * before the shop is created and puts them back afterwards. The last test talks to the service
 * directly, with its own listener and no shop.
 */
#include "platform/services/Services.h"
#include "platform/services/purchase/LocalPurchaseService.h"

#include <gtest/gtest.h>

#include "platform/content/Content.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/prefs/Prefs.h"
#include "platform/services/Config.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "rewards/Purchaser.h"
#include "services/EffectsPlayer.h"
#include "support/EngineTest.h"
#include "support/TempStore.h"

namespace qv {
namespace {

// The coin shop as the menu holds it, against the local store.
class LocalPurchaseServiceTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    InstallContentLoader();
    // Static members keep their values from one test to the next; cleared here, they let the new
    // shop set itself up against the service installed below.
    Purchaser::m_StoreController = nullptr;
    Purchaser::m_StoreExtensionProvider = nullptr;
    PurchaseService::Install(std::make_unique<LocalPurchaseService>());
    // Fixes the platform name whatever machine runs the tests; the restore test expects this same
    // word in its log line.
    Config::Override("store.platform", "Linux");
    MakeEffectsPlayer();
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<Canvas>();
    GameObject* original = TemplateStore::Get().Load("panel_shop");
    ASSERT_NE(original, nullptr);
    shop_ = Instantiate(original, canvas->transform());
    // One frame lets the new shop start up before a test presses anything.
    Engine::Step(1 / 60.f);
  }
  void TearDown() override {
    EngineTest::TearDown();
    // These statics, the installed service and the config override all outlive the fixture, so
    // each is reset for the tests that follow.
    Purchaser::m_StoreController = nullptr;
    Purchaser::m_StoreExtensionProvider = nullptr;
    qv::InstallScriptedServices();
    Config::Reset();
  }

  // False both for a path that is not found and for a button that refuses the press, so
  // ASSERT_TRUE around it also catches a renamed object in the panel.
  bool Press(const char* path) {
    Transform* t = shop_->transform()->Find(path);
    return t && t->gameObject()->GetComponent<Button>()->Press();
  }
  GameObject* Dialog() { return shop_->transform()->Find("Dialog")->gameObject(); }
  std::string Question() {
    return shop_->transform()->Find("Dialog/Box/Message")->gameObject()->GetComponent<Label>()->text();
  }

  // As a fixture member it exists before SetUp runs and lasts until after TearDown, so it spans
  // every balance the shop reads or writes.
  TempStore prefs_{"local-purchases"};
  Ref<GameObject> shop_;
};

TEST_F(LocalPurchaseServiceTest, BuyingThroughTheConfirmDialogCreditsThePack) {
  ASSERT_TRUE(Purchaser::IsInitialized());
  EXPECT_FALSE(Dialog()->activeSelf());
  ASSERT_TRUE(Press("Board/Pack350000"));
  EXPECT_TRUE(Dialog()->activeSelf());
  EXPECT_EQ(Question(), "350 000 Coins\n$49.99");
  // Opening the question must not credit anything; the coins come only with Buy.
  EXPECT_EQ(Prefs::GetInt("Coins"), 0);

  ASSERT_TRUE(Press("Dialog/Box/Buy"));
  EXPECT_FALSE(Dialog()->activeSelf());
  EXPECT_EQ(Prefs::GetInt("Coins"), 350000);
  // The saved balance is already right before this step; the amount label on the board is read one
  // frame later.
  Engine::Step(1 / 60.f);
  EXPECT_EQ(shop_->transform()->Find("Board/Gold/Amount")->gameObject()->GetComponent<Label>()->text(), "350000");
}

TEST_F(LocalPurchaseServiceTest, EveryPackButtonShowsThePriceTheStoreLists) {
  const std::pair<const char*, const char*> packs[] = {
      {"Board/Pack5000", "$0.99"},   {"Board/Pack12000", "$1.99"},   {"Board/Pack30000", "$4.99"},
      {"Board/Pack60000", "$9.99"},  {"Board/Pack130000", "$19.99"}, {"Board/Pack350000", "$49.99"},
  };
  for (const auto& [pack, price] : packs) {
    SCOPED_TRACE(pack);
    EXPECT_EQ(shop_->transform()->Find(std::string(pack) + "/Buy/Text")->gameObject()->GetComponent<Label>()->text(), price);
  }
}

TEST_F(LocalPurchaseServiceTest, CancelReportsAFailedPurchaseWithItsReason) {
  LogCapture log;
  ASSERT_TRUE(Press("Board/Pack12000"));
  // The press itself still counts as a click. It is the purchase that is turned down, with
  // ExistingPurchasePending, and the dialog goes on asking about the 12 000 pack.
  ASSERT_TRUE(Press("Board/Pack5000"));  // one question at a time
  EXPECT_TRUE(log.Contains("OnPurchaseFailed: FAIL. Product: 'quorvex_5000coins.', PurchaseFailureReason: ExistingPurchasePending"));
  EXPECT_EQ(Question(), "12 000 Coins\n$1.99");

  ASSERT_TRUE(Press("Dialog/Box/Cancel"));
  EXPECT_TRUE(log.Contains("OnPurchaseFailed: FAIL. Product: 'quorvex_12000coins.', PurchaseFailureReason: UserCancelled"));
  EXPECT_FALSE(Dialog()->activeSelf());
  EXPECT_EQ(Prefs::GetInt("Coins"), 0);
}

TEST_F(LocalPurchaseServiceTest, ClosingTheShopCancelsTheQuestionAndNoShopMeansNoPurchase) {
  ASSERT_TRUE(Press("Board/Pack30000"));
  // Capturing starts after the pack was pressed, so the UserCancelled line found below can only
  // come from closing the shop.
  LogCapture log;
  ASSERT_TRUE(Press("Board/Close"));
  EXPECT_FALSE(shop_->activeSelf());
  EXPECT_TRUE(log.Contains("PurchaseFailureReason: UserCancelled"));

  // A direct call still reaches the component while its shop is inactive. With no shop open to ask
  // the question, the purchase fails at once instead of staying pending.
  shop_->GetComponent<Purchaser>()->Buy60000Coins();
  EXPECT_TRUE(log.Contains("OnPurchaseFailed: FAIL. Product: 'quorvex_60000coins.', PurchaseFailureReason: PurchasingUnavailable"));
  EXPECT_EQ(Prefs::GetInt("Coins"), 0);

  // Opened again, the shop asks afresh.
  shop_->GetComponent<Purchaser>()->gameObject()->SetActive(true);
  ASSERT_TRUE(Press("Board/Pack60000"));
  EXPECT_TRUE(Dialog()->activeSelf());
}

TEST_F(LocalPurchaseServiceTest, APurchaseNoShopTookIsHandedToTheNextOne) {
  ASSERT_TRUE(Press("Board/Pack12000"));
  // With the listener gone the dialog still takes the Buy press, but nobody credits the coins, so
  // the balance stays 0 and the service has to keep the purchase.
  PurchaseService::Get().SetListener(nullptr);
  ASSERT_TRUE(Press("Dialog/Box/Buy"));
  EXPECT_EQ(Prefs::GetInt("Coins"), 0);
  // The kept purchase is delivered inside this call: the balance is checked straight after it,
  // with no engine step between. Setting the same listener again must leave 12000, not 24000.
  PurchaseService::Get().SetListener(shop_->GetComponent<Purchaser>());
  EXPECT_EQ(Prefs::GetInt("Coins"), 12000);
  PurchaseService::Get().SetListener(shop_->GetComponent<Purchaser>());
  EXPECT_EQ(Prefs::GetInt("Coins"), 12000);  // handed over once
}

TEST_F(LocalPurchaseServiceTest, RestoreOffTheApplePlatformsOnlyLogs) {
  LogCapture log;
  ASSERT_TRUE(Press("Board/Restore"));
  EXPECT_TRUE(log.Contains("RestorePurchases FAIL. Not supported on this platform. Current = Linux"));
}

// Takes what the store hands over at set-up and nothing else.
class SetUpListener final : public StoreListener {
 public:
  void OnInitialized(std::shared_ptr<StoreController> c, std::shared_ptr<StoreExtensions>) override { controller = c; }
  void OnInitializeFailed(InitializationFailureReason) override {}
  PurchaseProcessingResult ProcessPurchase(const PurchaseEvent&) override { return PurchaseProcessingResult::Complete; }
  void OnPurchaseFailed(const Product&, PurchaseFailureReason) override {}
  // Stays null until OnInitialized runs, which lets the test tell a finished set-up from one that
  // failed.
  std::shared_ptr<StoreController> controller;
};

TEST(LocalPurchaseService, AProductTheCatalogueDoesNotListIsStillSoldUnderItsIdentifier) {
  LocalPurchaseService service;
  SetUpListener listener;
  PurchaseConfiguration configuration;
  configuration.AddProduct("quorvex_5000coins.", ProductType::Consumable).AddProduct("unlisted.", ProductType::Consumable);
  // Set-up finishes within this call, as the controller is asserted on the next line without any
  // waiting.
  service.Initialize(listener, configuration);
  ASSERT_TRUE(listener.controller);
  const Product* listed = listener.controller->WithID("quorvex_5000coins.");
  const Product* unlisted = listener.controller->WithID("unlisted.");
  ASSERT_TRUE(listed && unlisted);
  EXPECT_EQ(listed->metadata.localizedTitle, "5 000 Coins");
  EXPECT_EQ(listed->metadata.localizedPriceString, "$0.99");
  EXPECT_TRUE(unlisted->availableToPurchase);
  // Without a catalogue entry the title falls back to the identifier and the price is left empty,
  // yet the product can still be bought.
  EXPECT_EQ(unlisted->metadata.localizedTitle, "unlisted.");
  EXPECT_EQ(unlisted->metadata.localizedPriceString, "");
}

}  // namespace
}  // namespace qv
