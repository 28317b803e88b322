#include "platform/services/notification/NotificationService.h"

#include "platform/services/notification/NotificationToasts.h"

namespace qv {

namespace {

std::unique_ptr<NotificationService>& installed() {
  static std::unique_ptr<NotificationService> service;
  return service;
}

}  // namespace

NotificationService& NotificationService::Get() {
  if (auto& service = installed()) return *service;
  // Made on first use, after the engine's list of systems it joins, and so gone before that list.
  static NotificationToasts toasts;
  return toasts;
}

void NotificationService::Install(std::unique_ptr<NotificationService> service) { installed() = std::move(service); }

}  // namespace qv
