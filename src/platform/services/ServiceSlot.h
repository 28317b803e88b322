#pragma once

#include <memory>
#include <utility>

namespace qv {

// The one installed implementation of a service interface; `Default` is made on first use when
// none was installed.
template <class Service, class Default>
class ServiceSlot {
 public:
  static Service& Get() {
    auto& service = slot();
    if (!service) service = std::make_unique<Default>();
    return *service;
  }
  static void Install(std::unique_ptr<Service> service) { slot() = std::move(service); }

 private:
  static std::unique_ptr<Service>& slot() {
    static std::unique_ptr<Service> service;
    return service;
  }
};

}  // namespace qv
