#include "platform/prefs/DataFolder.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <utility>

namespace qv {
namespace {

std::string& Override() {
  static std::string path;
  return path;
}

std::string WithSlash(std::string path) {
  if (path.back() != '/') path += '/';
  return path;
}

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

std::string HomeFolder() {
  std::string home = Env("HOME");
  if (!home.empty()) return home;
  const passwd* entry = getpwuid(getuid());
  return entry && entry->pw_dir ? entry->pw_dir : "";
}

}  // namespace

std::string DataFolder() {
  if (!Override().empty()) return WithSlash(Override());
  if (std::string dir = Env("QUORVEX_DATA_DIR"); !dir.empty()) return WithSlash(dir);
  // Relative values of XDG_DATA_HOME are invalid by the XDG rules and must be ignored.
  if (std::string xdg = Env("XDG_DATA_HOME"); !xdg.empty() && xdg.front() == '/') {
    return WithSlash(xdg) + "quorvex/";
  }
  std::string home = HomeFolder();
  // Without any home the store lands beside the working directory rather than at the file
  // system's root.
  if (home.empty()) return "quorvex/";
  return WithSlash(home) + ".local/share/quorvex/";
}

void SetDataFolder(std::string path) { Override() = std::move(path); }

std::string ShownPath(std::string_view path, std::string_view folder) {
  if (path.empty() || folder.empty()) return std::string(path);
  // Lexically, so a ".." out of the folder is seen as outside, and nothing is read from the disk.
  const std::filesystem::path inside =
      std::filesystem::path(path).lexically_normal().lexically_relative(std::filesystem::path(folder).lexically_normal());
  if (inside.empty() || *inside.begin() == "..") return std::string(path);
  return inside == "." ? "<data>/" : "<data>/" + inside.generic_string();
}

std::string ShownPath(std::string_view path) { return ShownPath(path, DataFolder()); }

}  // namespace qv
