#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/services/purchase/PurchaseService.h"

namespace qv {

// The purchase service of tests and scenarios: set-up, purchases and restores wait until the
// test answers them, and everything asked of the service is written down.
class ScriptedPurchaseService final : public PurchaseService {
 public:
  ScriptedPurchaseService();

  void Initialize(StoreListener& listener, const PurchaseConfiguration& configuration) override;
  void SetListener(StoreListener* listener) override { listener_ = listener; }
  StoreListener* listener() const override { return listener_; }

  // Ends the set-up: OnInitialized with every configured product available, or OnInitializeFailed.
  // False when no set-up was asked for.
  bool FinishInitialize();
  bool FailInitialize(InitializationFailureReason reason);
  // Makes a configured product (un)available to purchase.
  void SetAvailable(const std::string& id, bool available);

  // Hands a purchase of `id` to the listener, as the store does when one completes; a product
  // that was never configured is handed over too (the store knows more than the game).
  PurchaseProcessingResult Complete(const std::string& id);
  void Fail(const std::string& id, PurchaseFailureReason reason);
  // Answers the restore asked for last; false when none waits.
  bool AnswerRestore(bool success);

  int initializeCount() const { return initializeCount_; }
  const PurchaseConfiguration& lastConfiguration() const { return configuration_; }
  // The identifiers of the purchases started, in order.
  const std::vector<std::string>& purchasesStarted() const;
  int restoreCount() const;

  // The installed service when it is a scripted one, else null.
  static ScriptedPurchaseService* Installed();

 private:
  class Store;
  Product ProductFor(const std::string& id) const;

  StoreListener* listener_ = nullptr;
  PurchaseConfiguration configuration_;
  int initializeCount_ = 0;
  bool initializing_ = false;
  std::shared_ptr<Store> store_;
};

}  // namespace qv
