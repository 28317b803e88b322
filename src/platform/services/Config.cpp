/*
 * Answers settings from two layers held in one process-wide state. Overrides are matched first, by
 * the whole dotted key; after them comes the JSON file, walked one nested object at a time. The
 * file is read at the first lookup that no override has answered, unless Load was called before. A
 * value that does not suit the type asked for gives the caller's fallback.
 */
#include "platform/services/Config.h"

#include <map>
#include <optional>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/content/Content.h"
#include "platform/content/JsonFile.h"
#include "platform/core/Log.h"
#include "platform/core/ParseDecimal.h"

namespace qv {

namespace {

using json = nlohmann::json;

// The transparent comparator std::less<> lets the overrides be searched by string_view without
// building a string.
struct State {
  bool loaded = false;
  json file = json::object();
  std::map<std::string, std::string, std::less<>> overrides;
};

State& state() {
  static State s;
  return s;
}

// Returns null when any part of the path is absent. The pointer leads into the state's own JSON,
// so it holds only until the next Load or Reset.
const json* Lookup(std::string_view key) {
  State& s = state();
  // Load sets `loaded` even when it fails, so a bad default file is tried and logged once, not at
  // every lookup.
  if (!s.loaded) {
    std::string error = Config::Load(Config::DefaultFile());
    if (!error.empty()) Log::Write(error);
  }
  const json* node = &s.file;
  while (true) {
    // For "ads.videoSeconds" the dot is at 3: the first round enters "ads" and leaves
    // "videoSeconds", the second finds no dot and returns that member.
    size_t dot = key.find('.');
    std::string_view part = key.substr(0, dot);
    if (!node->is_object()) return nullptr;
    auto it = node->find(part);
    if (it == node->end()) return nullptr;
    node = &*it;
    if (dot == std::string_view::npos) return node;
    key.remove_prefix(dot + 1);
  }
}

std::optional<double> ParseNumber(std::string_view text) {
  double d = 0;
  if (!ParseDecimal(text, d)) return std::nullopt;
  return d;
}

}  // namespace

std::string Config::Text(std::string_view key, std::string_view fallback) {
  auto& overrides = state().overrides;
  if (auto it = overrides.find(key); it != overrides.end()) return it->second;
  const json* v = Lookup(key);
  if (!v || v->is_null() || v->is_object() || v->is_array()) return std::string(fallback);
  if (v->is_string()) return v->get<std::string>();
  // Numbers and booleans come back as their JSON text, so 5 gives "5" and true gives "true".
  return v->dump();
}

double Config::Number(std::string_view key, double fallback) {
  auto& overrides = state().overrides;
  // An override that does not parse gives the fallback, not the file's value: the override still
  // hides the file.
  if (auto it = overrides.find(key); it != overrides.end()) {
    return ParseNumber(it->second).value_or(fallback);
  }
  const json* v = Lookup(key);
  if (!v) return fallback;
  if (v->is_number()) return v->get<double>();
  if (v->is_boolean()) return v->get<bool>() ? 1 : 0;
  if (v->is_string()) return ParseNumber(v->get<std::string>()).value_or(fallback);
  return fallback;
}

void Config::Override(std::string_view key, std::string_view value) {
  state().overrides.insert_or_assign(std::string(key), std::string(value));
}

// Overrides are not consulted, and a key that is absent or names something other than an object
// gives an empty list.
std::vector<std::string> Config::Keys(std::string_view key) {
  std::vector<std::string> keys;
  const json* v = Lookup(key);
  if (v && v->is_object()) {
    for (auto it = v->begin(); it != v->end(); ++it) keys.push_back(it.key());
  }
  return keys;
}

std::string Config::Load(const std::filesystem::path& file) {
  State& s = state();
  s.loaded = true;
  s.file = json::object();
  std::vector<std::string> errors;
  std::optional<json> parsed = ReadJsonFile(file, file.string(), errors);
  // Taking front() relies on ReadJsonFile adding at least one message whenever it returns nothing.
  if (!parsed) return "configuration " + errors.front();
  if (!parsed->is_object()) {
    return "configuration " + file.string() + ": must be one JSON object of settings";
  }
  s.file = std::move(*parsed);
  return "";
}

std::filesystem::path Config::DefaultFile() {
  return std::filesystem::path(DefaultAssetsDir()) / "config.json";
}

void Config::Reset() { state() = State{}; }

}  // namespace qv
