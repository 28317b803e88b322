#include "platform/services/ShareService.h"

#include "platform/services/LocalShareService.h"

namespace qv {

namespace {

std::unique_ptr<ShareService>& installed() {
  static std::unique_ptr<ShareService> service;
  return service;
}

}  // namespace

ShareService& ShareService::Get() {
  auto& service = installed();
  if (!service) service = std::make_unique<LocalShareService>();
  return *service;
}

void ShareService::Install(std::unique_ptr<ShareService> service) { installed() = std::move(service); }

}  // namespace qv
