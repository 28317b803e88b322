/*
 * Forwards both static entry points to ServiceSlot<NotificationService>, with Install moving
 * ownership of the new service into it.
 */
#include "platform/services/notification/NotificationService.h"

#include "platform/services/ServiceSlot.h"

namespace qv {

NotificationService& NotificationService::Get() { return ServiceSlot<NotificationService>::Get(); }

void NotificationService::Install(std::unique_ptr<NotificationService> service) {
  ServiceSlot<NotificationService>::Install(std::move(service));
}

}  // namespace qv
