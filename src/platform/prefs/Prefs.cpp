#include "platform/prefs/Prefs.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

#include "platform/core/Log.h"
#include "platform/prefs/DataFolder.h"
#include "platform/prefs/ReplaceFile.h"
#ifdef __EMSCRIPTEN__
#include "platform/prefs/BrowserStore.h"
#endif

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

std::string ErrnoText(const std::string& what) { return what + ": " + std::strerror(errno); }

// --- Reading -----------------------------------------------------------------------------------

enum class ReadResult { Missing, Read, Failed };

ReadResult ReadFile(const std::string& path, std::string& text, std::string& error) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT || errno == ENOTDIR) return ReadResult::Missing;
    error = ErrnoText("opening");
    return ReadResult::Failed;
  }
  char buffer[16384];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n > 0) {
      text.append(buffer, static_cast<size_t>(n));
    } else if (n == 0) {
      break;
    } else if (errno != EINTR) {
      error = ErrnoText("reading");
      ::close(fd);
      return ReadResult::Failed;
    }
  }
  ::close(fd);
  return ReadResult::Read;
}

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

bool Exists(const std::string& path) {
  std::error_code ec;
  return std::filesystem::symlink_status(path, ec).type() != std::filesystem::file_type::not_found;
}

// An unreadable store is kept for the player (or a bug report) under a name no later failure
// reuses, and the game goes on from defaults.
void SetAside(const std::string& path, const std::string& reason) {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  std::string aside = path + ".broken-" + stamp;
  for (int n = 2; Exists(aside); ++n) aside = path + ".broken-" + stamp + "-" + std::to_string(n);

  if (std::rename(path.c_str(), aside.c_str()) == 0) {
    Log::Write("Prefs: could not read " + path + " (" + reason + "); kept it as " + aside +
               " and starting from defaults");
  } else {
    Log::Write("Prefs: could not read " + path + " (" + reason + ") nor keep it as " + aside +
               " (" + std::strerror(errno) + "); starting from defaults");
  }
}

void Load(const std::string& path) {
  Store& s = TheStore();
  s = Store{};
  s.path = path;
  s.open = true;

  std::string text, error;
  switch (ReadFile(path, text, error)) {
    case ReadResult::Missing:
      return;
    case ReadResult::Failed:
      SetAside(path, error);
      return;
    case ReadResult::Read:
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
  // Keys are the game's own literals; replacing bad UTF-8 in one keeps Save from ever throwing.
  return doc.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
}

bool WriteAll(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno != EINTR) return false;
    if (n > 0) done += static_cast<size_t>(n);
  }
  return true;
}

bool WriteSynced(const std::string& file, const std::string& text, std::string& error) {
  int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) {
    error = ErrnoText("creating " + file);
    return false;
  }
  bool ok = WriteAll(fd, text) && ::fsync(fd) == 0;
  if (!ok) error = ErrnoText("writing " + file);
  if (::close(fd) != 0 && ok) {
    error = ErrnoText("closing " + file);
    ok = false;
  }
  return ok;
}

bool SyncFolder(const std::string& folder, std::string& error) {
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    error = ErrnoText("opening " + folder);
    return false;
  }
  // Some file systems cannot sync a folder (EINVAL); the rename is then as durable as it gets.
  bool ok = ::fsync(fd) == 0 || errno == EINVAL;
  if (!ok) error = ErrnoText("flushing " + folder);
  ::close(fd);
  return ok;
}

}  // namespace

// Writes a complete new file beside the old one and renames it over it, syncing the file before
// and the folder after, so that after a crash or power loss the store is the old one or the new
// one, whole. One game runs at a time, so the temporary name can be fixed: a crash leaves at most
// one stale temporary file, which the next save overwrites.
bool ReplaceFile(const std::string& path, const std::string& text, std::string& error, const std::string& tempPath) {
  std::filesystem::path folderPath = std::filesystem::path(path).parent_path();
  const std::string folder = folderPath.empty() ? "." : folderPath.string();
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) {
    error = "creating " + folder + ": " + ec.message();
    return false;
  }
  const std::string temp = tempPath.empty() ? path + ".tmp" : tempPath;
  if (!WriteSynced(temp, text, error)) {
    ::unlink(temp.c_str());
    return false;
  }
  if (std::rename(temp.c_str(), path.c_str()) != 0) {
    error = ErrnoText("renaming " + temp);
    ::unlink(temp.c_str());
    return false;
  }
  if (!SyncFolder(folder, error)) return false;
#ifdef __EMSCRIPTEN__
  KeepInBrowser();
#endif
  return true;
}

namespace {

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
