#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/Replay.h"
#include "app/ReplayRun.h"
#include "platform/content/Content.h"
#include "platform/core/Engine.h"

namespace {

namespace fs = std::filesystem;

class ReplayFileTest : public ::testing::Test {
 protected:
  void SetUp() override { fs::create_directories(dir_); }
  void TearDown() override { fs::remove_all(dir_); }

  std::string Write(const std::string& text) {
    const fs::path file = dir_ / "replay.json";
    std::ofstream(file) << text;
    return file.string();
  }

  fs::path dir_ = fs::temp_directory_path() / ("replay-test-" + std::to_string(::getpid()));
};

TEST_F(ReplayFileTest, WritesAndReadsBackEveryKindOfInput) {
  Replay replay;
  replay.seed = 42;
  replay.frameTime = 1.0f / 60;
  replay.screenWidth = 540;
  replay.screenHeight = 960;
  replay.scene = "Level1";
  replay.frames = 100;
  replay.outcome = {true, 12345, 67, 89};
  using Kind = qv::InputEvent::Kind;
  replay.input = {{0, {Kind::PointerDown, {270.25f, 100.5f}}},
                  {3, {Kind::PointerMove, {271.75f, 99.0f}}},
                  {3, {Kind::PointerUp, {}, qv::KeyCode::Escape, false}},
                  {50, {Kind::KeyDown, {}, qv::KeyCode::Escape, false}},
                  {51, {Kind::KeyUp, {}, qv::KeyCode::Escape, false}},
                  {60, {Kind::FocusLost, {}, qv::KeyCode::Escape, false}},
                  {99, {Kind::FocusGained, {}, qv::KeyCode::Escape, false}}};
  const std::string path = (dir_ / "out.json").string();
  std::string error;
  ASSERT_TRUE(replay.Write(path, error)) << error;
  const std::optional<Replay> back = Replay::Read(path, error);
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(back->seed, 42u);
  EXPECT_EQ(back->frameTime, 1.0f / 60);
  EXPECT_EQ(back->scene, "Level1");
  EXPECT_EQ(back->frames, 100);
  EXPECT_EQ(back->outcome, replay.outcome);
  ASSERT_EQ(back->input.size(), replay.input.size());
  for (size_t i = 0; i < replay.input.size(); ++i) {
    EXPECT_EQ(back->input[i].frame, replay.input[i].frame);
    EXPECT_EQ(back->input[i].event.kind, replay.input[i].event.kind);
    EXPECT_EQ(back->input[i].event.hasPosition, replay.input[i].event.hasPosition) << i;
    if (i < 3) {
      EXPECT_EQ(back->input[i].event.position, replay.input[i].event.position) << i;
    }
  }
}

TEST_F(ReplayFileTest, RefusesAWrongFileWithAMessageThatSaysWhy) {
  const std::string head =
      R"({"format":"quorvex replay","version":1,"seed":1,"frameTime":0.02,"screen":[540,960],"scene":"Level1",)"
      R"("frames":10,"outcome":{"won":false,"score":0,"time":0,"coins":0},"input":)";
  struct Case {
    std::string text;
    std::string says;
  };
  const Case cases[] = {
      {"not json", "is not a JSON object"},
      {R"({"format":"something else","version":1})", "is not a replay file"},
      {R"({"format":"quorvex replay"})", "has no format version"},
      {R"({"format":"quorvex replay","version":2})", "has format version 2; this game plays version 1"},
      {R"({"format":"quorvex replay","version":1,"seed":1})", "is missing a value"},
      {head + R"([[0,"jump",1,2]]})", "unknown kind \"jump\""},
      {head + R"([[5,"move",1,2],[4,"move",1,2]]})", "goes back in time"},
      {head + R"([[0,"down"]]})", "without a place"},
      {head + R"([[0,"move","a",2]]})", "not two numbers"},
      {head + R"([[10,"up"]]})", "after its last frame"},
      {head + R"([[0,"up",1]]})", "has 3 items"},
      {R"({"format":"quorvex replay","version":1,"seed":1,"frameTime":0,"screen":[540,960],"scene":"L","frames":1,)"
       R"("outcome":{"won":false,"score":0,"time":0,"coins":0},"input":[]})",
       "frame time outside"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(Replay::Read(Write(c.text), error)) << c.text;
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
  }
  std::string error;
  EXPECT_FALSE(Replay::Read((dir_ / "missing.json").string(), error));
  EXPECT_NE(error.find("cannot read"), std::string::npos) << error;
}

// The recorded play of level 1 ends as it did when it was recorded. When a change to the battle
// makes this fail on purpose, record it again (docs/replays.md says how).
TEST(RecordedReplay, LevelOnePlaysAsRecorded) {
  qv::Engine::Reset();
  qv::InstallContentLoader();
  std::ostringstream out;
  EXPECT_EQ(PlayReplay(std::string(QV_TESTS_DIR) + "/data/replays/level1.json", out), 0) << out.str();
  qv::Engine::Reset();
}

}  // namespace
