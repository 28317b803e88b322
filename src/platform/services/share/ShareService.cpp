#include "platform/services/share/ShareService.h"

#include "platform/services/ServiceSlot.h"
#include "platform/services/share/LocalShareService.h"

namespace qv {

ShareService& ShareService::Get() { return ServiceSlot<ShareService, LocalShareService>::Get(); }

void ShareService::Install(std::unique_ptr<ShareService> service) {
  ServiceSlot<ShareService, LocalShareService>::Install(std::move(service));
}

}  // namespace qv
