#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

// The build's configuration: assets/config.json (service identifiers, ad settings, the time
// address), read on first use. A key names a value through nested objects with dots
// ("ads.videoSeconds"). Overrides (the command line's --config key=value, tests) win over the file.
class Config {
 public:
  static std::string Text(std::string_view key, std::string_view fallback = "");
  static double Number(std::string_view key, double fallback = 0);
  static void Override(std::string_view key, std::string_view value);
  // The member names of the object at `key` in the file, sorted by name.
  static std::vector<std::string> Keys(std::string_view key);

  // Reads the configuration file now, replacing what was read before (overrides stay). A file
  // that cannot be read or is not one JSON object leaves an empty configuration; the reason is
  // returned (empty when all is well).
  static std::string Load(const std::filesystem::path& file);
  // The default file: config.json in the assets folder.
  static std::filesystem::path DefaultFile();
  // Forgets the overrides and what was read (tests).
  static void Reset();
};

}  // namespace qv
