#pragma once

#include <memory>

#include "platform/services/purchase/PurchaseService.h"

namespace qv {

// The store on this machine: every configured product can be bought, through the confirm dialog
// of the shop on show (PurchaseConfirmDialog), under its title and price in the local catalogue
// (ProductCatalogue). Buy completes the purchase, Cancel (or closing the
// shop) fails it as UserCancelled; with no shop on show a purchase fails as PurchasingUnavailable.
// No money changes hands, and consumables leave nothing to restore.
class LocalPurchaseService final : public PurchaseService {
 public:
  LocalPurchaseService();
  ~LocalPurchaseService() override;

  void Initialize(StoreListener& listener, const PurchaseConfiguration& configuration) override;
  void SetListener(StoreListener* listener) override;
  StoreListener* listener() const override;

 private:
  class Store;
  std::shared_ptr<Store> store_;
};

}  // namespace qv
