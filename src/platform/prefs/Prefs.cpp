#include "platform/prefs/Prefs.h"

#include <cstdint>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

#include "platform/core/JsonText.h"
#include "platform/core/Log.h"
#include "platform/prefs/DataFolder.h"
#include "platform/prefs/ReplaceFile.h"
#include "platform/prefs/StoreFile.h"

namespace qv {
namespace {

using nlohmann::json;
using Value = std::variant<int, std::string>;
static_assert(sizeof(int) == 4, "stored integers are 32-bit");

struct Store {
  std::string path;
  std::map<std::string, Value> values;
  bool open = false;
  bool dirty = false;
  // True from a failed save until the next successful one: the failure is logged once per streak.
  bool saveFailing = false;
};

Store& TheStore() {
  static Store store;
  return store;
}

// --- Reading -----------------------------------------------------------------------------------

std::optional<Value> Decode(const json& v) {
  if (v.is_number_unsigned()) {
    auto u = v.get<std::uint64_t>();
    if (u <= static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return static_cast<int>(u);
  } else if (v.is_number_integer()) {
    auto i = v.get<std::int64_t>();
    if (i >= std::numeric_limits<int>::min() && i <= std::numeric_limits<int>::max()) {
      return static_cast<int>(i);
    }
  } else if (v.is_string()) {
    return v.get<std::string>();
  } else if (v.is_array()) {
    // A text that is not valid UTF-8, as Encode writes it.
    std::string bytes;
    for (const json& b : v) {
      if (!b.is_number_unsigned() || b.get<std::uint64_t>() > 255) return std::nullopt;
      bytes += static_cast<char>(b.get<std::uint64_t>());
    }
    return bytes;
  }
  return std::nullopt;
}

// An unreadable store is kept for the player (or a bug report) under a name no later failure
// reuses, and the game goes on from defaults.
void SetAside(const std::string& path, const std::string& reason) {
  std::string error;
  if (const std::string aside = KeepAside(path, error); !aside.empty()) {
    Log::Write("Prefs: could not read " + path + " (" + reason + "); kept it as " + aside +
               " and starting from defaults");
  } else {
    Log::Write("Prefs: could not read " + path + " (" + reason + ") nor keep it aside (" + error +
               "); starting from defaults");
  }
}

void Load(const std::string& path) {
  Store& s = TheStore();
  s = Store{};
  s.path = path;
  s.open = true;

  std::string text, error;
  switch (ReadStoreFile(path, text, error)) {
    case StoreRead::Missing:
      return;
    case StoreRead::Failed:
      SetAside(path, error);
      return;
    case StoreRead::Read:
      break;
  }
  json doc;
  try {
    doc = json::parse(text);
  } catch (const json::parse_error& e) {
    SetAside(path, "not valid JSON at byte " + std::to_string(e.byte));
    return;
  } catch (const json::out_of_range&) {  // a number beyond any double, such as 1E999
    SetAside(path, "a number too large to read");
    return;
  }
  if (!doc.is_object()) {
    SetAside(path, "not a JSON object");
    return;
  }
  std::string dropped;
  for (const auto& [key, v] : doc.items()) {
    if (std::optional<Value> value = Decode(v)) {
      s.values.emplace(key, std::move(*value));
    } else {
      dropped += (dropped.empty() ? "" : ", ") + json(key).dump();  // quoted, escaped: one line
    }
  }
  if (!dropped.empty()) {
    Log::Write("Prefs: ignored entries of " + path +
               " that are neither 32-bit integers nor texts: " + dropped);
  }
}

Store& OpenStore() {
  Store& s = TheStore();
  if (!s.open) Load(DataFolder() + "prefs.json");
  return s;
}

// --- Writing -----------------------------------------------------------------------------------

bool IsJsonText(const std::string& text) {
  try {
    (void)json(text).dump();
    return true;
  } catch (const json::type_error&) {
    return false;
  }
}

// A text that is not valid UTF-8 cannot be a JSON string; it is written as the array of its byte
// values, so no text the game was given is changed by a save.
std::string Encode(const std::map<std::string, Value>& values) {
  json doc = json::object();
  for (const auto& [key, value] : values) {
    if (const int* i = std::get_if<int>(&value)) {
      doc[key] = *i;
    } else if (const std::string& text = std::get<std::string>(value); IsJsonText(text)) {
      doc[key] = text;
    } else {
      doc[key] = std::vector<unsigned char>(text.begin(), text.end());
    }
  }
  // Keys are the game's own literals; JsonText replaces bad UTF-8 in one, so Save never throws.
  return JsonText(doc, 2) + "\n";
}

void Put(const std::string& key, Value value) {
  Store& s = OpenStore();
  auto it = s.values.find(key);
  if (it != s.values.end() && it->second == value) return;
  s.values.insert_or_assign(key, std::move(value));
  s.dirty = true;
}

template <typename T>
T Get(const std::string& key, const T& defaultValue) {
  const Store& s = OpenStore();
  auto it = s.values.find(key);
  if (it == s.values.end()) return defaultValue;
  const T* value = std::get_if<T>(&it->second);
  return value ? *value : defaultValue;
}

}  // namespace

void Prefs::Open(const std::string& filePath) {
  Close();
  Load(filePath);
}

int Prefs::GetInt(const std::string& key, int defaultValue) { return Get(key, defaultValue); }

void Prefs::SetInt(const std::string& key, int value) { Put(key, value); }

std::string Prefs::GetString(const std::string& key, const std::string& defaultValue) {
  return Get(key, defaultValue);
}

void Prefs::SetString(const std::string& key, const std::string& value) { Put(key, value); }

bool Prefs::HasKey(const std::string& key) { return OpenStore().values.contains(key); }

void Prefs::DeleteKey(const std::string& key) {
  Store& s = OpenStore();
  if (s.values.erase(key) > 0) s.dirty = true;
}

void Prefs::DeleteAll() {
  Store& s = OpenStore();
  if (s.values.empty()) return;
  s.values.clear();
  s.dirty = true;
}

bool Prefs::Save() {
  Store& s = OpenStore();
  if (!s.dirty) return true;
  std::string error;
  if (ReplaceFile(s.path, Encode(s.values), error)) {
    s.dirty = false;
    s.saveFailing = false;
    return true;
  }
  if (!s.saveFailing) {
    Log::Write("Prefs: could not save " + s.path + " (" + error +
               "); values stay in memory until a save succeeds");
  }
  s.saveFailing = true;
  return false;
}

void Prefs::Close() {
  Store& s = TheStore();
  if (s.open && s.dirty) Save();
  s = Store{};
}

}  // namespace qv
