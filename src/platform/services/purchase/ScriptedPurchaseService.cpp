/*
 * Plays the store's part for a listener without a real store. Initialize only records the request,
 * and FinishInitialize or FailInitialize delivers the outcome later. The nested Store is handed to
 * the listener as both controller and extensions; it notes the purchases started and holds a
 * restore's callback until AnswerRestore runs it. Complete and Fail go straight to the current
 * listener and need no purchase to have been started.
 */
#include "platform/services/purchase/ScriptedPurchaseService.h"

#include <algorithm>

namespace qv {

class ScriptedPurchaseService::Store final : public StoreController, public StoreExtensions {
 public:
  std::vector<Product> products;
  std::vector<std::string> started;
  int restores = 0;
  std::function<void(bool)> onRestored;

  const Product* WithID(std::string_view id) const override {
    auto it = std::find_if(products.begin(), products.end(), [&](const Product& p) { return p.definition.id == id; });
    // Points into products, which FinishInitialize clears and refills, so the pointer must not be
    // kept across a set-up.
    return it == products.end() ? nullptr : &*it;
  }
  void InitiatePurchase(const Product& product) override { started.push_back(product.definition.id); }
  void RestoreTransactions(std::function<void(bool success)> onDone) override {
    ++restores;
    // Only the latest callback is kept, while restores counts each request.
    onRestored = std::move(onDone);
  }
};

ScriptedPurchaseService::ScriptedPurchaseService() : store_(std::make_shared<Store>()) {}

void ScriptedPurchaseService::Initialize(StoreListener& listener, const PurchaseConfiguration& configuration) {
  ++initializeCount_;
  listener_ = &listener;
  configuration_ = configuration;
  initializing_ = true;
}

bool ScriptedPurchaseService::FinishInitialize() {
  if (!initializing_ || !listener_) return false;
  // Cleared before the callback, so a listener that calls Initialize again from inside it keeps
  // its new request.
  initializing_ = false;
  store_->products.clear();
  for (const ProductDefinition& d : configuration_.products) store_->products.push_back({d, true, {}});
  listener_->OnInitialized(store_, store_);
  return true;
}

bool ScriptedPurchaseService::FailInitialize(InitializationFailureReason reason) {
  if (!initializing_ || !listener_) return false;
  initializing_ = false;
  listener_->OnInitializeFailed(reason);
  return true;
}

void ScriptedPurchaseService::SetAvailable(const std::string& id, bool available) {
  for (Product& p : store_->products)
    if (p.definition.id == id) p.availableToPurchase = available;
}

Product ScriptedPurchaseService::ProductFor(const std::string& id) const {
  if (const Product* p = store_->WithID(id)) return *p;
  // An id that was not configured gets a stand-alone consumable marked available, so Complete and
  // Fail have a product to pass on.
  return Product{{id, id, ProductType::Consumable}, true, {}};
}

PurchaseProcessingResult ScriptedPurchaseService::Complete(const std::string& id) {
  if (!listener_) return PurchaseProcessingResult::Pending;
  const Product product = ProductFor(id);
  return listener_->ProcessPurchase(PurchaseEvent{product});
}

void ScriptedPurchaseService::Fail(const std::string& id, PurchaseFailureReason reason) {
  if (listener_) listener_->OnPurchaseFailed(ProductFor(id), reason);
}

bool ScriptedPurchaseService::AnswerRestore(bool success) {
  if (!store_->onRestored) return false;
  auto onDone = std::move(store_->onRestored);
  // The slot is emptied before the call, so a callback that asks for another restore leaves that
  // one waiting for the next answer.
  store_->onRestored = nullptr;
  onDone(success);
  return true;
}

const std::vector<std::string>& ScriptedPurchaseService::purchasesStarted() const { return store_->started; }

int ScriptedPurchaseService::restoreCount() const { return store_->restores; }

ScriptedPurchaseService* ScriptedPurchaseService::Installed() {
  return dynamic_cast<ScriptedPurchaseService*>(&PurchaseService::Get());
}

}  // namespace qv
