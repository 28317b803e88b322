/*
 * Links the shop's buttons and labels to the purchase service through one table of packs, which
 * ties each product identifier to its coins. Start either sets the service up or takes over one
 * that is already running, and prices are shown once the store's controller is there. A button
 * only begins a purchase; coins are added later, when the service calls ProcessPurchase. The
 * controller and extensions are static, so they outlive a single shop, while the listener has to
 * be handed from shop to shop.
 */
#include "rewards/Purchaser.h"

#include <array>

#include "platform/core/Log.h"
#include "platform/services/Config.h"
#include "shared/Coins.h"
#include "shared/FXSound.h"

namespace {

struct Pack {
  // Points at the matching static PRODUCT_ string, so filling the table also sets the public
  // identifier.
  std::string* id;
  const char* configKey;
  const char* defaultId;
  // The amount credited comes from here, not from the store or the configuration.
  int coins;
};

// The six packs in the shop's order; their identifiers are read from the configuration the first
// time the class is used.
const std::array<Pack, 6>& Packs() {
  // A local static is built once, on the first call, so a configuration value that changes later
  // in the run has no effect on the identifiers.
  static const std::array<Pack, 6> packs = [] {
    std::array<Pack, 6> p{{
        {&Purchaser::PRODUCT_5000_COINS, "products.PRODUCT_5000_COINS", "quorvex_5000coins.", 5000},
        {&Purchaser::PRODUCT_12000_COINS, "products.PRODUCT_12000_COINS", "quorvex_12000coins.", 12000},
        {&Purchaser::PRODUCT_30000_COINS, "products.PRODUCT_30000_COINS", "quorvex_30000coins.", 30000},
        {&Purchaser::PRODUCT_60000_COINS, "products.PRODUCT_60000_COINS", "quorvex_60000coins.", 60000},
        {&Purchaser::PRODUCT_130000_COINS, "products.PRODUCT_130000_COINS", "quorvex_130000coins.", 130000},
        {&Purchaser::PRODUCT_350000_COINS, "products.PRODUCT_350000_COINS", "quorvex_350000coins.", 350000},
    }};
    for (const Pack& pack : p) *pack.id = qv::Config::Text(pack.configKey, pack.defaultId);
    return p;
  }();
  return packs;
}

}  // namespace

static const qv::RegisterComponent<Purchaser> registered("Purchaser");

void Purchaser::Fields(qv::FieldList<Purchaser, qv::Component>& f) {
  f.Add("GoldText", &Purchaser::GoldText)
      .Add("PriceTexts", &Purchaser::PriceTexts)
      .Handler<&Purchaser::Buy5000Coins>("Buy5000Coins")
      .Handler<&Purchaser::Buy12000Coins>("Buy12000Coins")
      .Handler<&Purchaser::Buy30000Coins>("Buy30000Coins")
      .Handler<&Purchaser::Buy60000Coins>("Buy60000Coins")
      .Handler<&Purchaser::Buy130000Coins>("Buy130000Coins")
      .Handler<&Purchaser::Buy350000Coins>("Buy350000Coins")
      .Handler<&Purchaser::RestorePurchases>("RestorePurchases");
}

void Purchaser::Start() {
  // Called for its side effect: the PRODUCT_ strings are empty until the table has been built.
  Packs();
  if (!IsInitialized()) {
    InitializePurchasing();
  } else {
    // The service was set up by an earlier shop; this one takes its calls from now on.
    qv::PurchaseService::Get().SetListener(this);
    ShowPrices();
  }
}

void Purchaser::Update() {
  if (GoldText) GoldText->SetText(std::to_string(Coins::Balance()));
}

// The service must never call a shop that has gone.
void Purchaser::OnDestroy() {
  qv::PurchaseService& service = qv::PurchaseService::Get();
  // A newer shop may already have made itself the listener; clearing it without this check would
  // cut that shop off from its purchase results.
  if (service.listener() == this) service.SetListener(nullptr);
}

// Both halves are required, since buying uses the controller and restoring uses the extensions.
bool Purchaser::IsInitialized() { return m_StoreController != nullptr && m_StoreExtensionProvider != nullptr; }

void Purchaser::InitializePurchasing() {
  if (IsInitialized()) return;
  qv::PurchaseConfiguration builder;
  // Consumable lets the same pack be bought again and again.
  for (const Pack& pack : Packs()) builder.AddProduct(*pack.id, qv::ProductType::Consumable);
  qv::PurchaseService::Get().Initialize(*this, builder);
}

// Uses the controller without a null check, so call it only after the store is set up, as Start
// and OnInitialized do.
void Purchaser::ShowPrices() {
  // The shorter list sets the limit: four labels show the first four packs, and an eighth label
  // would keep its own text.
  for (size_t i = 0; i < PriceTexts.size() && i < Packs().size(); ++i) {
    const qv::Product* product = m_StoreController->WithID(*Packs()[i].id);
    if (PriceTexts[i] && product && !product->metadata.localizedPriceString.empty())
      PriceTexts[i]->SetText(product->metadata.localizedPriceString);
  }
}

void Purchaser::BuyPack(const std::string& productId) {
  FXSound::PlayOnce(&FXSound::ButtonClick);
  BuyProductID(productId);
}

// The buttons pick their pack by position, so reordering the table's rows would make them sell the
// wrong one.
void Purchaser::Buy5000Coins() { BuyPack(*Packs()[0].id); }
void Purchaser::Buy12000Coins() { BuyPack(*Packs()[1].id); }
void Purchaser::Buy30000Coins() { BuyPack(*Packs()[2].id); }
void Purchaser::Buy60000Coins() { BuyPack(*Packs()[3].id); }
void Purchaser::Buy130000Coins() { BuyPack(*Packs()[4].id); }
void Purchaser::Buy350000Coins() { BuyPack(*Packs()[5].id); }

void Purchaser::BuyProductID(const std::string& productId) {
  if (!IsInitialized()) {
    qv::Log::Write("BuyProductID FAIL. Not initialized.");
    return;
  }
  const qv::Product* product = m_StoreController->WithID(productId);
  // The lookup can yield null for an unknown identifier, so that is tested before the product is
  // read.
  if (product && product->availableToPurchase) {
    qv::Log::Write("Purchasing product asychronously: '" + product->definition.id + "'");
    m_StoreController->InitiatePurchase(*product);
  } else {
    qv::Log::Write("BuyProductID: FAIL. Not purchasing product, either is not found or is not available for purchase");
  }
}

void Purchaser::RestorePurchases() {
  if (!IsInitialized()) {
    qv::Log::Write("RestorePurchases FAIL. Not initialized.");
    return;
  }
  const std::string platform = qv::PurchaseService::Platform();
  if (!qv::PurchaseService::IsApplePlatform(platform)) {
    qv::Log::Write("RestorePurchases FAIL. Not supported on this platform. Current = " + platform);
    return;
  }
  qv::Log::Write("RestorePurchases started ...");
  // The callback captures nothing, so it can still run after this shop has been destroyed.
  m_StoreExtensionProvider->RestoreTransactions([](bool result) {
    qv::Log::Write(std::string("RestorePurchases continuing: ") + (result ? "true" : "false") +
                   ". If no further messages, no purchases available to restore.");
  });
}

void Purchaser::OnInitialized(std::shared_ptr<qv::StoreController> controller,
                              std::shared_ptr<qv::StoreExtensions> extensions) {
  qv::Log::Write("OnInitialized: PASS");
  m_StoreController = std::move(controller);
  m_StoreExtensionProvider = std::move(extensions);
  // Must follow the two assignments above, because the prices are read through the stored
  // controller.
  ShowPrices();
}

void Purchaser::OnInitializeFailed(qv::InitializationFailureReason reason) {
  qv::Log::Write("OnInitializeFailed InitializationFailureReason:" + std::string(qv::ReasonName(reason)));
}

qv::PurchaseProcessingResult Purchaser::ProcessPurchase(const qv::PurchaseEvent& purchase) {
  const std::string& id = purchase.purchasedProduct.definition.id;
  // The product's identifier alone decides the credit: one equal to PRODUCT_12000_COINS adds 12000
  // coins.
  for (const Pack& pack : Packs()) {
    if (id != *pack.id) continue;
    Coins::Add(pack.coins, true);
    FXSound::PlayOnce(&FXSound::PlayerGetItem);
  }
  // Complete tells the service that the purchase is dealt with, so it is returned only after the
  // coins have been added.
  return qv::PurchaseProcessingResult::Complete;
}

void Purchaser::OnPurchaseFailed(const qv::Product& product, qv::PurchaseFailureReason reason) {
  qv::Log::Write("OnPurchaseFailed: FAIL. Product: '" + product.definition.storeSpecificId +
                 "', PurchaseFailureReason: " + std::string(qv::ReasonName(reason)));
}
