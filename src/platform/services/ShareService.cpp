/*
 * Passes the share interface's lookup and installation to a shared slot, so callers depend on the
 * interface alone.
 */
#include "platform/services/ShareService.h"

#include "platform/services/LocalShareService.h"
#include "platform/services/ServiceSlot.h"

namespace qv {

ShareService& ShareService::Get() { return ServiceSlot<ShareService, LocalShareService>::Get(); }

void ShareService::Install(std::unique_ptr<ShareService> service) {
  ServiceSlot<ShareService, LocalShareService>::Install(std::move(service));
}

}  // namespace qv
