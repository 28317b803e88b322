/*
 * Runs the game binary as a child process on small JSON scripts and judges it by its exit code and
 * printed text. Play writes the script into a folder made for the test, starts the binary through
 * the shell, reads its merged output to the end and returns both as a Result. The tests tell three
 * exits apart: 0 when every step held, 1 when an expectation failed, 2 when the script could not
 * be read or carried out.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

struct Result {
  // Stays -1 when the child did not exit by itself, for example when a signal ended it, so a crash
  // matches none of the expected codes.
  int status = -1;
  std::string output;  // standard output and error together
};

// Runs the game binary on a scenario with a fresh data folder.
class ScenarioRun : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name together keep test processes running side by side out of each
    // other's folders.
    dir_ = fs::temp_directory_path() / ("scenario-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  Result Play(const std::string& script) {
    fs::path file = dir_ / "script.json";
    // The unnamed stream closes at the end of this statement, so the script is on disk before the
    // binary opens it.
    std::ofstream(file) << script;
    // The shell splits the command, so the quotes hold a path with spaces together.
    std::string cmd = std::string(QV_BINARY) + " --headless --data-dir '" + (dir_ / "data").string() +
                      "' --script '" + file.string() + "' 2>&1";
    Result r;
    FILE* p = ::popen(cmd.c_str(), "r");
    std::array<char, 4096> buf{};
    size_t n;
    while ((n = std::fread(buf.data(), 1, buf.size(), p)) > 0) r.output.append(buf.data(), n);
    // Called only after the output has been read to its end: a child blocked on a full pipe would
    // never exit.
    int raw = ::pclose(p);
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return r;
  }

  fs::path dir_;
};

TEST_F(ScenarioRun, AFailedExpectationExitsWithOneAndSaysWhatWasFound) {
  Result r = Play(R"({"seed": 3, "steps": [
    {"load": "Level1"},
    {"runSeconds": 2},
    {"expectField": {"object": "GameManager", "component": "GameManagerBehavior", "field": "scenesValue", "equals": 1}},
    {"expectInt": {"key": "Coins", "equals": 40}},
    {"runFrames": 1}
  ]})");
  // Steps count from 1, so expectInt is step 4; the fresh data folder is why Coins is 0.
  EXPECT_EQ(r.status, 1) << r.output;
  EXPECT_NE(r.output.find("step 4 failed: \"Coins\" is 0, expected 40"), std::string::npos) << r.output;
}

TEST_F(ScenarioRun, ReportsStoredValuesAndObjects) {
  Result r = Play(R"([
    {"setInt": {"key": "Coins", "value": 40}},
    {"load": "Level1"},
    {"runFrames": 3},
    {"readInt": "Coins"},
    {"print": "Canvas/CoinText"},
    {"expectField": {"object": "Canvas/CoinText", "component": "Label", "field": "text", "equals": "0"}},
    {"save": true}
  ])");
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find(R"({"int":40,"key":"Coins","step":4,"stored":true})"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find(R"("name":"CoinText")"), std::string::npos) << r.output;
  EXPECT_TRUE(fs::exists(dir_ / "data" / "prefs.json"));
}

TEST_F(ScenarioRun, ABadScriptIsAClearErrorWithItsStepNumber) {
  struct Case {
    const char* script;
    const char* says;
  };
  // The texts are matched as substrings. In the last case 86400 / 0.001 gives 86,400,000 frames,
  // above the limit of 10,000,000.
  const Case cases[] = {
      {"not json", "not valid JSON"},
      {R"({"steps": 3})", "expected a list of steps"},
      {R"([{"runFrames": 1}, {"fly": true}])", "step 2: unknown action \"fly\""},
      {R"([{"runFrames": 1, "load": "Level1"}])", "step 1: a step is an object with exactly one action"},
      {R"([{"load": "NoSuchScene"}])", "step 1: the scene \"NoSuchScene\" could not be loaded"},
      {R"([{"load": "Level1"}, {"press": "Canvas/Nothing"}])", "step 2: no active object \"Canvas/Nothing\""},
      {R"([{"load": "Level1"}, {"press": "GameManager"}])", "step 2: \"GameManager\" has no Button"},
      {R"([{"fingerDown": [1]}])", "step 1: a world point is [x, y]"},
      {R"([{"setInt": {"key": "Coins", "value": 99999999999}}])", "step 1: the number is out of the 32-bit range"},
      {R"([{"runSeconds": -1}])", "step 1: runSeconds takes"},
      {R"({"frameTime": 0, "steps": []})", "frameTime must be at least 0.001 and at most 1 second"},
      // Frame times so small that runSeconds would never end.
      {R"({"frameTime": 1e-30, "steps": [{"runSeconds": 1}]})", "frameTime must be at least 0.001"},
      {R"({"frameTime": 1e-46, "steps": [{"runSeconds": 1}]})", "frameTime must be at least 0.001"},
      {R"({"frameTime": 0.001, "steps": [{"runSeconds": 86400}]})",
       "step 1: runSeconds 86400 at a frame time of 0.001 s is more than 10000000 frames"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    Result r = Play(c.script);
    EXPECT_EQ(r.status, 2) << r.output;
    EXPECT_NE(r.output.find(c.says), std::string::npos) << r.output;
  }
}

}  // namespace
