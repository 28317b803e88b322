#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/services/purchase/PurchaseService.h"
#include "platform/ui/Label.h"

// The coin shop: sets up the purchase service, starts purchases from the shop's six pack buttons,
// credits completed purchases to "Coins" and shows the balance, and on each pack's button the
// price the store lists.
class Purchaser : public qv::Component, public qv::StoreListener {
 public:
  qv::Ref<qv::Label> GoldText;
  // The packs' price labels, in the packs' order; each keeps its own text until the store is set
  // up and lists a price.
  std::vector<qv::Ref<qv::Label>> PriceTexts;

  // Shared by every shop component: set up once for the run.
  static inline std::shared_ptr<qv::StoreController> m_StoreController;
  static inline std::shared_ptr<qv::StoreExtensions> m_StoreExtensionProvider;

  // Set from the configuration when the class is first used.
  static inline std::string PRODUCT_5000_COINS;
  static inline std::string PRODUCT_12000_COINS;
  static inline std::string PRODUCT_30000_COINS;
  static inline std::string PRODUCT_60000_COINS;
  static inline std::string PRODUCT_130000_COINS;
  static inline std::string PRODUCT_350000_COINS;

  void Start() override;
  void Update() override;
  void OnDestroy() override;

  void InitializePurchasing();
  static bool IsInitialized();

  void Buy5000Coins();
  void Buy12000Coins();
  void Buy30000Coins();
  void Buy60000Coins();
  void Buy130000Coins();
  void Buy350000Coins();
  void BuyProductID(const std::string& productId);
  void RestorePurchases();

  void OnInitialized(std::shared_ptr<qv::StoreController> controller,
                     std::shared_ptr<qv::StoreExtensions> extensions) override;
  void OnInitializeFailed(qv::InitializationFailureReason reason) override;
  qv::PurchaseProcessingResult ProcessPurchase(const qv::PurchaseEvent& purchase) override;
  void OnPurchaseFailed(const qv::Product& product, qv::PurchaseFailureReason reason) override;

  static void Fields(qv::FieldList<Purchaser, qv::Component>& f);

 private:
  void BuyPack(const std::string& productId);
  void ShowPrices();
};
