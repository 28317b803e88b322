/*
 * Tests scenario scripts that steer the rewarded video service, and the program's exit on a
 * configuration it cannot read. The fixture writes a script to a temporary file and plays it at 60
 * frames a second against the objects the test has already created. The result tells outcomes
 * apart: 0 for a pass, 1 for a step that failed, 2 for a script that is wrong in itself. The
 * configuration test starts the built program as a separate process instead.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>

#include "app/Scenario.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "services/VideoAdManager.h"
#include "support/EngineTest.h"

namespace {

namespace fs = std::filesystem;

// Asks for a rewarded video in its first frame, as a feature's button would.
struct AsksForAVideo : qv::Component {
  void Start() override { GetComponent<VideoAdManager>()->ShowAd("rewardedVideo"); }
};

class AdScenarioTest : public EngineTest {
 protected:
  void TearDown() override {
    EngineTest::TearDown();
    fs::remove(file_);
  }
  int Play(const std::string& script) {
    std::ofstream(file_) << script;
    return RunScenario(file_.string(), 1 / 60.f, out_);
  }

  // The process id keeps test processes running side by side from overwriting each other's script.
  fs::path file_ = fs::temp_directory_path() / ("ad-scenario-" + std::to_string(::getpid()) + ".json");
  std::ostringstream out_;
  qv::LogCapture log_;
};

TEST_F(AdScenarioTest, AScenarioAnswersTheVideoTheGameShows) {
  auto* go = qv::GameObject::Create("Videos");
  go->AddComponent<VideoAdManager>();
  go->AddComponent<AsksForAVideo>();
  // ShowAd gives up when the zone is not ready, so the script must set `videoReady` before the
  // first frame runs Start.
  EXPECT_EQ(Play(R"([
    {"videoReady": true},
    {"runFrames": 1},
    {"expectVideo": {"shown": 1, "placement": "rewardedVideo", "onScreen": true}},
    {"answerVideo": "skipped"},
    {"expectVideo": {"onScreen": false}}
  ])"), 0);
  // AdCallbackhandler writes this line for a skipped video, so a count of one shows that the
  // answer reached the manager exactly once.
  EXPECT_EQ(log_.Count("Ad skipped. Son, I am dissapointed in you"), 1);
}

TEST_F(AdScenarioTest, AnsweringWithNoVideoFailsAndABadAnswerIsAScriptError) {
  EXPECT_EQ(Play(R"([{"answerVideo": "finished"}])"), 1);
  EXPECT_TRUE(log_.Contains("step 1 failed: no video is on screen to answer"));
  // `watched` is not an answer and `yes` is not a true or false, so these two give 2; the
  // expectation after them is well formed but does not hold, and gives 1.
  EXPECT_EQ(Play(R"([{"answerVideo": "watched"}])"), 2);
  EXPECT_EQ(Play(R"([{"videoReady": "yes"}])"), 2);
  EXPECT_EQ(Play(R"([{"expectVideo": {"shown": 1}}])"), 1);
}

// The game refuses to start on a configuration it cannot read, and says why.
TEST(ConfigAtStart, ABadConfigFileStopsTheGameWithTheReason) {
  const fs::path dir = fs::temp_directory_path() / ("bad-config-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::ofstream(dir / "config.json") << "{\"ads\": {\n  \"gameId\": oops\n}}";
  // popen reads only stdout, so `2>&1` is needed to catch an error message. The short run time
  // ends the program even if it accepts the file.
  const std::string cmd = "QUORVEX_ASSETS='" + dir.string() + "' " + QV_BINARY + " --headless --seconds 0.1 2>&1";
  std::string output;
  FILE* p = ::popen(cmd.c_str(), "r");
  std::array<char, 4096> buf{};
  size_t n;
  while ((n = std::fread(buf.data(), 1, buf.size(), p)) > 0) output.append(buf.data(), n);
  const int raw = ::pclose(p);
  fs::remove_all(dir);
  // Only a normal exit has a status; any other end counts as -1 and cannot match the expected 2.
  EXPECT_EQ(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, 2) << output;
  EXPECT_NE(output.find("config.json"), std::string::npos) << output;
  EXPECT_NE(output.find("line 2"), std::string::npos) << output;
}

}  // namespace
