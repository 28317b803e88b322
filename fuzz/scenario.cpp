// The scenario runner against any script: a wrong script ends with exit code 2 and a line saying
// why, never a crash. Scripts that would play for long are skipped, to keep the fuzzer moving.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "app/Scenario.h"
#include "platform/content/Content.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/prefs/DataFolder.h"
#include "platform/prefs/Prefs.h"

namespace fs = std::filesystem;

namespace {

// Frames the script's steps ask for, a runSeconds step counted at `framesPerSecond`.
double FramesAskedFor(const nlohmann::json& v, double framesPerSecond) {
  double frames = 0;
  if (v.is_object()) {
    for (const auto& [key, value] : v.items()) {
      if (value.is_number() && key == "runFrames") frames += value.get<double>();
      if (value.is_number() && key == "runSeconds") frames += value.get<double>() * framesPerSecond;
      frames += FramesAskedFor(value, framesPerSecond);
    }
  } else if (v.is_array()) {
    for (const auto& e : v) frames += FramesAskedFor(e, framesPerSecond);
  }
  return frames;
}

double FramesPerSecond(const nlohmann::json& script) {
  if (script.is_object() && script.contains("frameTime") && script["frameTime"].is_number()) {
    const double t = script["frameTime"].get<double>();
    return t > 0 ? 1 / t : 0;  // the runner refuses the script anyway
  }
  return 60;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const fs::path folder = [] {
    qv::Log::SetEcho(false);
    fs::path f = fs::temp_directory_path() / ("qv-fuzz-scenario-" + std::to_string(getpid()));
    fs::create_directories(f);
    qv::SetDataFolder((f / "data").string());
    qv::InstallContentLoader();
    return f;
  }();
  const std::string text(reinterpret_cast<const char*>(data), size);
  const auto parsed = nlohmann::json::parse(text, nullptr, false);
  if (!parsed.is_discarded() && FramesAskedFor(parsed, FramesPerSecond(parsed)) > 600) return 0;
  const fs::path file = folder / "script.json";
  std::ofstream(file, std::ios::binary) << text;

  qv::Engine::Reset();
  qv::Prefs::Open((folder / "data" / "prefs.json").string());
  qv::Prefs::DeleteAll();
  std::ostringstream out;
  const int code = RunScenario(file.string(), 1.0f / 60, out);
  if (code < 0 || code > 2) abort();
  qv::Engine::Reset();
  qv::Prefs::Close();
  return 0;
}
