/*
 * Supplies the shared parts of the purchase services: names for the failure reasons, access to the
 * installed service through ServiceSlot, and the platform name. Platform takes the configured name
 * first and falls back to the one chosen at compile time.
 */
#include "platform/services/purchase/PurchaseService.h"

#include "platform/services/Config.h"
#include "platform/services/ServiceSlot.h"

namespace qv {

namespace {

// An Apple build is "macOS" here whatever the device, so "iPhone" can only come from the
// configuration.
constexpr std::string_view kBuiltPlatform =
#if defined(__ANDROID__)
    "Android";
#elif defined(__APPLE__)
    "macOS";
#elif defined(_WIN32)
    "Windows";
#else
    "Linux";
#endif

}  // namespace

std::string_view ReasonName(InitializationFailureReason reason) {
  switch (reason) {
    case InitializationFailureReason::PurchasingUnavailable: return "PurchasingUnavailable";
    case InitializationFailureReason::NoProductsAvailable: return "NoProductsAvailable";
    case InitializationFailureReason::AppNotKnown: return "AppNotKnown";
  }
  // Reached only by a value outside the enumeration, such as one cast from a number.
  return "Unknown";
}

std::string_view ReasonName(PurchaseFailureReason reason) {
  switch (reason) {
    case PurchaseFailureReason::PurchasingUnavailable: return "PurchasingUnavailable";
    case PurchaseFailureReason::ExistingPurchasePending: return "ExistingPurchasePending";
    case PurchaseFailureReason::ProductUnavailable: return "ProductUnavailable";
    case PurchaseFailureReason::SignatureInvalid: return "SignatureInvalid";
    case PurchaseFailureReason::UserCancelled: return "UserCancelled";
    case PurchaseFailureReason::PaymentDeclined: return "PaymentDeclined";
    case PurchaseFailureReason::DuplicateTransaction: return "DuplicateTransaction";
    case PurchaseFailureReason::Unknown: return "Unknown";
  }
  // Such a value gets the same name as the real Unknown reason, so the two look alike in a log.
  return "Unknown";
}

PurchaseService& PurchaseService::Get() { return ServiceSlot<PurchaseService>::Get(); }

void PurchaseService::Install(std::unique_ptr<PurchaseService> service) {
  ServiceSlot<PurchaseService>::Install(std::move(service));
}

std::string PurchaseService::Platform() { return Config::Text("store.platform", kBuiltPlatform); }

// The match is exact and case-sensitive: "iPhone" is true, "iphone" is false.
bool PurchaseService::IsApplePlatform(std::string_view platform) { return platform == "iPhone" || platform == "macOS"; }

}  // namespace qv
