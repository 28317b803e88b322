/*
 * Looks for the assets folder in up to three places, accepting an installed folder only if it
 * holds scenes/build.json.
 */
#include "platform/content/AssetsFolder.h"

#include <cstdlib>
#include <filesystem>

namespace qv {
namespace {

std::string InstalledOrSourceAssets() {
  std::error_code ec;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    const std::filesystem::path installed = (program.parent_path() / QV_INSTALLED_ASSETS).lexically_normal();
    if (std::filesystem::is_regular_file(installed / "scenes" / "build.json", ec)) return installed.string();
  }
  return QV_ASSETS_DIR;
}

}  // namespace

std::string DefaultAssetsDir() {
  const char* overridden = std::getenv("QUORVEX_ASSETS");
  if (overridden && *overridden) return overridden;
  // Searched for once and then kept, whereas the environment variable is read again on each call.
  static const std::string found = InstalledOrSourceAssets();
  return found;
}

}  // namespace qv
