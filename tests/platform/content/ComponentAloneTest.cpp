#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/content/Content.h"
#include "platform/core/Engine.h"
#include "platform/core/FieldRegistry.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

// Every component the game registers, placed alone in a scene with every field left at its
// default (no references), either is refused by the loader with an error, or loads and runs a
// second of frames: content that passes the loader never stops the game. Each type is tried in a
// child process, so one that stops shows up as that type's failure.
TEST(ComponentAloneTest, EachComponentWithoutItsReferencesIsRefusedOrRuns) {
  const fs::path assets = fs::temp_directory_path() / ("qv-alone-" + std::to_string(getpid()));
  fs::create_directories(assets / "scenes");
  fs::create_directory_symlink(fs::path(DefaultAssetsDir()) / "templates", assets / "templates");
  std::ofstream(assets / "scenes" / "build.json") << R"({"scenes": []})";

  std::vector<std::string> stopped;
  int tried = 0;
  for (const ComponentType* type : ComponentType::All()) {
    if (!type->create) continue;
    ++tried;
    std::ofstream(assets / "scenes" / "Alone.json", std::ios::trunc)
        << R"({"objects": [{"name": "Alone", "components": [{"type": ")" << type->name << R"("}]}]})";
    std::fflush(nullptr);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      Log::SetEcho(false);
      Engine::Reset();
      InstallContentLoader(assets.string());
      if (SceneManager::LoadNow("Alone")) {
        for (int frame = 0; frame < 60; ++frame) Engine::Step(1.0f / 60);
      }
      std::fflush(nullptr);
      _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) stopped.push_back(type->name);
  }
  fs::remove_all(assets);
  EXPECT_GT(tried, 50) << "the game's components are registered";
  for (const auto& name : stopped) ADD_FAILURE() << name << " stops the game when its references are left out";
}

}  // namespace
}  // namespace qv
