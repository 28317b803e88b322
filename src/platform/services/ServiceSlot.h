#pragma once

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <typeinfo>
#include <utility>

namespace qv {

// The one installed implementation of a service interface. The program and the test main install
// every service before anything runs (platform/services/Services.h), so a service asked for while
// none is installed is a fault of the caller, reported as such.
template <class Service>
class ServiceSlot {
 public:
  static Service& Get() {
    auto& service = slot();
    if (!service) {
      std::fprintf(stderr, "no %s is installed: call InstallLocalServices() or InstallScriptedServices() first\n",
                   typeid(Service).name());
      std::abort();
    }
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
