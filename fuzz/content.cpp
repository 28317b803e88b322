// The scene loader against any scene file (the game's real templates beside it): errors are
// reported, never a crash, a hang or a leak. An input that is a JSON object with "templates" is a
// bundle instead: its templates ({"name": entry}) and its "scene" are loaded on their own, so that
// templates made of templates are tried too (eight of ten copies each once made 10^8 objects).
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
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

bool IsPlainName(const std::string& name) {
  return !name.empty() && name.size() < 100 &&
         std::all_of(name.begin(), name.end(),
                     [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; });
}

bool LoadBundle(const uint8_t* data, size_t size) {
  const nlohmann::json doc = nlohmann::json::parse(data, data + size, nullptr, false);
  if (!doc.is_object() || !doc.contains("templates") || !doc["templates"].is_object()) return false;
  const fs::path dir = Assets().string() + "-bundle";
  fs::remove_all(dir);
  fs::create_directories(dir / "scenes");
  fs::create_directories(dir / "templates");
  for (const auto& [name, entry] : doc["templates"].items())
    if (IsPlainName(name)) std::ofstream(dir / "templates" / (name + ".json")) << entry.dump();
  const nlohmann::json scene = doc.contains("scene") ? doc["scene"] : nlohmann::json::object();
  std::ofstream(dir / "scenes" / "Fuzz.json") << scene.dump();
  {
    qv::ContentLoader loader(dir, false);
    qv::Scene scratch;
    qv::Build build;
    build.scene = &scratch;
    loader.BuildScene("Fuzz", build);
  }
  // The bundle's templates go with it; the game's own are loaded again when used.
  qv::TemplateStore::Get().Clear();
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (LoadBundle(data, size)) return 0;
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
