/*
 * Passes access to the share service, and its replacement, on to the ServiceSlot for its type.
 */
#include "platform/services/share/ShareService.h"

#include "platform/services/ServiceSlot.h"

namespace qv {

ShareService& ShareService::Get() { return ServiceSlot<ShareService>::Get(); }

void ShareService::Install(std::unique_ptr<ShareService> service) {
  ServiceSlot<ShareService>::Install(std::move(service));
}

}  // namespace qv
