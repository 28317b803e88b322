#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/content/Content.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"

// Content the fuzzer (fuzz/content.cpp) reads as a bundle of templates and a scene, kept in
// tests/data/fuzz/content/: each is refused by the loader and by the checker with errors, and the
// game goes on.
namespace qv {
namespace {

namespace fs = std::filesystem;

TEST(ContentFindingsTest, EachFoundBundleIsRefusedWithErrorsAndTheGameGoesOn) {
  const fs::path assets = fs::temp_directory_path() / ("qv-content-findings-" + std::to_string(getpid()));
  int files = 0;
  for (const auto& finding : fs::directory_iterator(fs::path(QV_TESTS_DIR) / "data" / "fuzz" / "content")) {
    SCOPED_TRACE(finding.path().filename().string());
    ++files;
    const nlohmann::json bundle = nlohmann::json::parse(std::ifstream(finding.path()));
    fs::remove_all(assets);
    fs::create_directories(assets / "scenes");
    fs::create_directories(assets / "templates");
    std::ofstream(assets / "scenes" / "build.json") << R"({"scenes": ["Fuzz"]})";
    std::ofstream(assets / "scenes" / "Fuzz.json") << bundle.at("scene").dump();
    for (const auto& [name, entry] : bundle.at("templates").items())
      std::ofstream(assets / "templates" / (name + ".json")) << entry.dump();

    Engine::Reset();
    InstallContentLoader(assets.string());
    LogCapture log;
    EXPECT_FALSE(SceneManager::LoadNow("Fuzz"));
    EXPECT_TRUE(log.Contains("Scene 'Fuzz' couldn't be loaded"));
    EXPECT_FALSE(CheckAllContent(assets.string()).empty());
    Engine::Step(1.0f / 60);
  }
  Engine::Reset();
  fs::remove_all(assets);
  EXPECT_GT(files, 0) << "the findings folder is missing";
}

}  // namespace
}  // namespace qv
