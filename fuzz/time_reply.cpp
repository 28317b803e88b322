// The time check against any reply body: the manager takes a readable "date/time" or says why in
// one line, and never crashes.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/services/http/HttpScript.h"
#include "rewards/TimeManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = (qv::Log::SetEcho(false), true);
  (void)quiet;
  qv::Engine::Reset();
  qv::HttpService::Install(std::make_unique<qv::HttpScript>());
  auto* manager = qv::GameObject::Create("TimeManager")->AddComponent<TimeManager>();
  qv::Engine::Step(1.0f / 60);  // its start-up request
  int lines = 0;
  const int id = qv::Log::AddListener([&](std::string_view) { ++lines; });
  const std::string body(reinterpret_cast<const char*>(data), size);
  if (!qv::HttpScript::Installed()->Answer(200, body)) abort();
  qv::Engine::Step(1.0f / 60);
  qv::Log::RemoveListener(id);
  // Too large a reply fails in the HTTP service; anything else is judged by the manager.
  if (manager->inFlight()) abort();
  if (manager->timeIsValid() == (lines != 0)) abort();
  if (manager->timeIsValid() && manager->_timeData != body) abort();
  qv::Engine::Reset();
  return 0;
}
