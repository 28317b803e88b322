// The time check against any reply body: the manager takes a readable "date/time" or says why in
// one line, and never crashes. A reply it takes names a real day and time: the UTC calendar gives
// the same date and time of day back from the moment it computed.
#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/services/http/HttpScript.h"
#include "rewards/TimeManager.h"
#include "rewards/TimeSpan.h"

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
  if (manager->timeIsValid()) {
    int fields[3] = {0, 0, 0};
    std::string_view date = manager->_currentDate;
    for (int& field : fields) {
      std::from_chars(date.data(), date.data() + date.size(), field);
      date.remove_prefix(std::min(date.size(), date.find('-') + 1));
    }
    const std::time_t at = manager->serverTimeUtc();
    std::tm utc{};
    if (!gmtime_r(&at, &utc)) abort();
    if (utc.tm_year + 1900 != fields[0] || utc.tm_mon + 1 != fields[1] || utc.tm_mday != fields[2]) abort();
    const auto time = TimeSpan::ParseTimeOfDay(manager->getCurrentTimeNow());
    if (!time || time->ticks / TimeSpan::kTicksPerSecond != (utc.tm_hour * 60 + utc.tm_min) * 60 + utc.tm_sec) abort();
  }
  qv::Engine::Reset();
  return 0;
}
