/*
 * Runs purchases against an in-memory product list, with the shop's dialog standing for the
 * payment step. Initialize fills the list and gives the listener the Store as both controller and
 * extensions. InitiatePurchase then asks the dialog, whose answer comes back through Answered and
 * ends in Deliver or Fail. The service and the listener share ownership of the Store, so the
 * listener's pointers stay usable after the service is gone.
 */
#include "platform/services/purchase/LocalPurchaseService.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/services/purchase/ProductCatalogue.h"
#include "platform/services/purchase/PurchaseConfirmDialog.h"

namespace qv {

class LocalPurchaseService::Store final : public StoreController,
                                          public StoreExtensions,
                                          public std::enable_shared_from_this<Store> {
 public:
  // Not owned; whoever set it must replace or clear it before it goes away.
  StoreListener* listener = nullptr;
  std::vector<Product> products;
  // Bought while no listener was there to take them; handed over to the next one.
  std::vector<std::string> unprocessed;

  // The pointer leads into products, so it holds only until Initialize rebuilds that list.
  const Product* WithID(std::string_view id) const override {
    auto it = std::find_if(products.begin(), products.end(), [&](const Product& p) { return p.definition.id == id; });
    return it == products.end() ? nullptr : &*it;
  }

  void InitiatePurchase(const Product& wanted) override {
    // Looked up again by identifier, so the caller's own copy of the product decides nothing about
    // availability or price.
    const Product* product = WithID(wanted.definition.id);
    if (!product || !product->availableToPurchase) return Fail(wanted, PurchaseFailureReason::ProductUnavailable);
    if (asking_) return Fail(*product, PurchaseFailureReason::ExistingPurchasePending);
    PurchaseConfirmDialog* dialog = PurchaseConfirmDialog::Live();
    if (!dialog) {
      Log::Write("Store: no shop on show to confirm the purchase of " + product->definition.id);
      return Fail(*product, PurchaseFailureReason::PurchasingUnavailable);
    }
    // The dialog keeps the callback, so it holds the store weakly: an answer that comes after the
    // store is gone does nothing.
    std::weak_ptr<Store> self = weak_from_this();
    // A copy of the identifier, since the product pointer may no longer be valid when the player
    // answers.
    const std::string id = product->definition.id;
    asking_ = dialog->Ask(Question(*product), [self, id](bool buy) {
      if (auto store = self.lock()) store->Answered(id, buy);
    });
    // The dialog refuses when it already has a question open, even one this store did not ask.
    if (!asking_) Fail(*product, PurchaseFailureReason::ExistingPurchasePending);
  }

  // Only consumables are sold, so nothing is ever restored.
  void RestoreTransactions(std::function<void(bool success)> onDone) override {
    if (onDone) onDone(true);
  }

  void HandOverUnprocessed() {
    while (listener && !unprocessed.empty()) {
      const std::string id = unprocessed.front();
      unprocessed.erase(unprocessed.begin());
      Deliver(id);
    }
  }

 private:
  // The product's title and price, as a store's confirm sheet shows them.
  static std::string Question(const Product& product) {
    const ProductMetadata& shown = product.metadata;
    return shown.localizedPriceString.empty() ? shown.localizedTitle
                                              : shown.localizedTitle + "\n" + shown.localizedPriceString;
  }

  void Answered(const std::string& id, bool buy) {
    // Cleared before the listener hears the outcome, so it can start another purchase from inside
    // its callback.
    asking_ = false;
    const Product* product = WithID(id);
    // Initialize may have changed the products while the question was open; an answer for one no
    // longer sold is dropped.
    if (!product) return;
    if (buy) {
      Deliver(id);
    } else {
      Fail(*product, PurchaseFailureReason::UserCancelled);
    }
  }

  void Deliver(const std::string& id) {
    const Product* product = WithID(id);
    if (!product) return;
    // Without a listener, or when it answers Pending, the identifier is kept in unprocessed.
    if (!listener || listener->ProcessPurchase(PurchaseEvent{*product}) == PurchaseProcessingResult::Pending) {
      unprocessed.push_back(id);
    }
  }

  // Unlike a purchase, a failure with no listener is not kept for the next one.
  void Fail(const Product& product, PurchaseFailureReason reason) {
    if (listener) listener->OnPurchaseFailed(product, reason);
  }

  bool asking_ = false;
};

LocalPurchaseService::LocalPurchaseService() : store_(std::make_shared<Store>()) {}

LocalPurchaseService::~LocalPurchaseService() = default;

void LocalPurchaseService::Initialize(StoreListener& listener, const PurchaseConfiguration& configuration) {
  store_->listener = &listener;
  store_->products.clear();
  for (const ProductDefinition& d : configuration.products) {
    // The first definition of an identifier wins; later duplicates are ignored.
    if (store_->WithID(d.id)) continue;
    // An unlisted product is still sold, under its identifier; --check-content reports it.
    const ProductListing* listing = ProductCatalogue::Get().Find(d.id);
    // With an empty price, Question shows the title alone, without a second line.
    store_->products.push_back({d, true, listing ? ProductMetadata{listing->title, listing->price} : ProductMetadata{d.id, ""}});
  }
  if (store_->products.empty()) {
    listener.OnInitializeFailed(InitializationFailureReason::NoProductsAvailable);
    return;
  }
  listener.OnInitialized(store_, store_);
  // After OnInitialized, so the listener has its controller before earlier purchases reach it.
  store_->HandOverUnprocessed();
}

void LocalPurchaseService::SetListener(StoreListener* listener) {
  store_->listener = listener;
  store_->HandOverUnprocessed();
}

StoreListener* LocalPurchaseService::listener() const { return store_->listener; }

}  // namespace qv
