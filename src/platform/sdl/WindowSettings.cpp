/*
 * Stores the window state as one JSON object and reads it back. Loading is all or nothing: a
 * single missing, mistyped or out-of-range member gives the defaults for all three values. Saving
 * hands the whole text to ReplaceFile and passes on its result.
 */
#include "platform/sdl/WindowSettings.h"

#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/prefs/DataFolder.h"
#include "platform/prefs/ReplaceFile.h"
#include "platform/prefs/StoreFile.h"

namespace qv {
namespace {

using json = nlohmann::json;

// Both bounds are included, and `out` is written only on success. The comparison is made in long
// long, so 5000000000 is refused instead of being cut down to an int.
bool IntegerIn(const json& file, const char* key, int low, int high, int& out) {
  if (!file.contains(key) || !file[key].is_number_integer()) return false;
  const auto value = file[key].get<long long>();
  if (value < low || value > high) return false;
  out = static_cast<int>(value);
  return true;
}

}  // namespace

std::string WindowSettings::DefaultFile() { return DataFolder() + "window.json"; }

WindowSettings WindowSettings::Load(const std::string& path) {
  std::string text;
  std::string error;
  switch (ReadStoreFile(path, text, error)) {
    case StoreRead::Missing:
      return {};
    case StoreRead::Failed:
      Log::Write("Window: " + error + "; opening the default window");
      return {};
    case StoreRead::Read:
      break;
  }
  // With exceptions switched off, malformed text gives a discarded value, which the is_object test
  // below turns away.
  const json file = json::parse(text, nullptr, false);
  WindowSettings s;
  // The order matters: is_object comes before any member is looked up, and contains before the
  // const operator[], which must not be given a missing key.
  const bool good = file.is_object() && IntegerIn(file, "width", kMinimumWidth, kLargest, s.width) &&
                    IntegerIn(file, "height", kMinimumHeight, kLargest, s.height) && file.contains("fullscreen") &&
                    file["fullscreen"].is_boolean();
  if (!good) {
    Log::Write("Window: " + path + " holds no window size and fullscreen state; opening the default window");
    return {};
  }
  s.fullscreen = file["fullscreen"].get<bool>();
  return s;
}

bool WindowSettings::Save(const std::string& path, std::string& error) const {
  const json file = {{"width", width}, {"height", height}, {"fullscreen", fullscreen}};
  return ReplaceFile(path, file.dump(2) + "\n", error);
}

}  // namespace qv
