#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

enum class ProductType { Consumable, NonConsumable, Subscription };

enum class InitializationFailureReason { PurchasingUnavailable, NoProductsAvailable, AppNotKnown };

enum class PurchaseFailureReason {
  PurchasingUnavailable,
  ExistingPurchasePending,
  ProductUnavailable,
  SignatureInvalid,
  UserCancelled,
  PaymentDeclined,
  DuplicateTransaction,
  Unknown,
};

// What the game tells the service about a purchase it was handed: "complete" consumes it;
// "pending" keeps it to be handed over again later.
enum class PurchaseProcessingResult { Complete, Pending };

// The reason's own name ("UserCancelled"), as the game logs it.
std::string_view ReasonName(InitializationFailureReason reason);
std::string_view ReasonName(PurchaseFailureReason reason);

struct ProductDefinition {
  std::string id;               // the game's identifier
  std::string storeSpecificId;  // the store's own identifier (the same unless the store maps it)
  ProductType type = ProductType::Consumable;
};

// What the store shows of a product; empty where the store lists nothing.
struct ProductMetadata {
  std::string localizedTitle;
  std::string localizedPriceString;
};

struct Product {
  ProductDefinition definition;
  bool availableToPurchase = false;
  ProductMetadata metadata;
};

// The products the game sells, in the order they were added, on the store's standard module.
struct PurchaseConfiguration {
  std::vector<ProductDefinition> products;

  PurchaseConfiguration& AddProduct(std::string id, ProductType type) {
    products.push_back({id, id, type});
    return *this;
  }
};

// Handed to the listener once the service is set up: the product list and purchases.
class StoreController {
 public:
  virtual ~StoreController() = default;
  // Null when no product has that identifier.
  virtual const Product* WithID(std::string_view id) const = 0;
  // The outcome reaches the listener: ProcessPurchase, or OnPurchaseFailed.
  virtual void InitiatePurchase(const Product& product) = 0;
};

// The store's extras. Restoring earlier transactions is what the Apple stores offer; restored
// purchases reach the listener's ProcessPurchase like new ones.
class StoreExtensions {
 public:
  virtual ~StoreExtensions() = default;
  virtual void RestoreTransactions(std::function<void(bool success)> onDone) = 0;
};

struct PurchaseEvent {
  const Product& purchasedProduct;
};

// The game's side of the service; every call comes on the main loop.
class StoreListener {
 public:
  virtual ~StoreListener() = default;
  virtual void OnInitialized(std::shared_ptr<StoreController> controller, std::shared_ptr<StoreExtensions> extensions) = 0;
  virtual void OnInitializeFailed(InitializationFailureReason reason) = 0;
  virtual PurchaseProcessingResult ProcessPurchase(const PurchaseEvent& purchase) = 0;
  virtual void OnPurchaseFailed(const Product& product, PurchaseFailureReason reason) = 0;
};

// The store's purchase service. One is installed at a time.
class PurchaseService {
 public:
  virtual ~PurchaseService() = default;

  virtual void Initialize(StoreListener& listener, const PurchaseConfiguration& configuration) = 0;
  // The listener that receives the service's calls from now on; null: none, and purchases that
  // finish meanwhile wait for the next one. A listener that goes away must hand over or clear.
  virtual void SetListener(StoreListener* listener) = 0;
  virtual StoreListener* listener() const = 0;

  static PurchaseService& Get();
  static void Install(std::unique_ptr<PurchaseService> service);

  // The platform the game runs on as the store names it: "Linux", "Windows", "macOS", "iPhone",
  // "Android"; the configuration's "store.platform" overrides it.
  static std::string Platform();
  // The Apple phone or desktop.
  static bool IsApplePlatform(std::string_view platform);
};

}  // namespace qv
