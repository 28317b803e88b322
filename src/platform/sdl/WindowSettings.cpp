#include "platform/sdl/WindowSettings.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/prefs/DataFolder.h"
#include "platform/prefs/ReplaceFile.h"

namespace qv {
namespace {

using json = nlohmann::json;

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
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return {};
  std::ifstream in(path);
  const json file = json::parse(in, nullptr, false);
  WindowSettings s;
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
  // Two games may share the data folder, so each writes a temporary file of its own.
  return ReplaceFile(path, file.dump(2) + "\n", error, path + ".tmp-" + std::to_string(::getpid()));
}

}  // namespace qv
