// The scene loader against any scene file (the game's real templates beside it): errors are
// reported, never a crash, a hang or a leak.
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/content/Content.h"
#include "platform/content/ContentLoader.h"
#include "platform/content/FileBuilder.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/services/Services.h"

namespace fs = std::filesystem;

namespace {

// An assets folder whose templates are the game's and whose one scene is the input.
const fs::path& Assets() {
  static const fs::path assets = [] {
    qv::Log::SetEcho(false);
    qv::InstallScriptedServices();
    const fs::path base = fs::exists("/dev/shm") ? "/dev/shm" : fs::temp_directory_path();
    fs::path a = base / ("qv-fuzz-content-" + std::to_string(getpid()));
    fs::remove_all(a);
    fs::create_directories(a / "scenes");
    fs::create_directory_symlink(fs::path(qv::DefaultAssetsDir()) / "templates", a / "templates");
    // A base scene for inputs that name one.
    fs::copy_file(fs::path(qv::DefaultAssetsDir()) / "scenes" / "Battle.json", a / "scenes" / "Battle.json");
    return a;
  }();
  return assets;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static qv::ContentLoader loader(Assets(), false);
  std::ofstream(Assets() / "scenes" / "Fuzz.json", std::ios::binary)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  {
    qv::Scene scratch;
    qv::Build build;
    build.scene = &scratch;
    loader.BuildScene("Fuzz", build);
  }
  return 0;
}
