/*
 * Checks how replay files are written, read, played and recorded. ReplayFileTest gives a test a
 * folder to write files in, and feeds the reader sound and broken JSON. ReplayScratchTest builds
 * on it: it points TMPDIR into that folder, so that what a run leaves in the temporary folder can
 * be listed afterwards, and puts the variable back at the end. The engine is shared by the whole
 * process, so tests that play a level reset it and install the content loader first, and reset it
 * again when done.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <optional>
#include <string>
#include <vector>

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

  // Each call overwrites the same replay.json, so a path returned earlier then leads to the newest
  // text. The unnamed stream closes at the end of its statement, which puts the text on disk
  // before the path is handed out.
  std::string Write(const std::string& text) {
    const fs::path file = dir_ / "replay.json";
    std::ofstream(file) << text;
    return file.string();
  }

  // The process id keeps test processes that run side by side apart. Tests within one process
  // share the name, which works because TearDown removes the folder before the next SetUp makes
  // it.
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
  // Two events share frame 3, so equal frames must be accepted and keep their order, and 99 is the
  // last frame that a replay of 100 frames can hold. The coordinates are whole quarters, which a
  // float holds exactly, so they can be compared with ==.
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
  // The comparison is exact on purpose: 1/60 has no finite decimal form, so the file must carry
  // enough digits to give back the same float.
  EXPECT_EQ(back->frameTime, 1.0f / 60);
  EXPECT_EQ(back->scene, "Level1");
  EXPECT_EQ(back->frames, 100);
  EXPECT_EQ(back->outcome, replay.outcome);
  ASSERT_EQ(back->input.size(), replay.input.size());
  for (size_t i = 0; i < replay.input.size(); ++i) {
    EXPECT_EQ(back->input[i].frame, replay.input[i].frame);
    EXPECT_EQ(back->input[i].event.kind, replay.input[i].event.kind);
    EXPECT_EQ(back->input[i].event.hasPosition, replay.input[i].event.hasPosition) << i;
    // The third entry is the release, which was written with an empty place and must come back
    // with one.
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
    // A part of the expected message, searched for anywhere in it.
    std::string says;
  };
  // The head of a sound replay up to its seed, and from there on.
  auto file = [](const std::string& seed, const std::string& frameTime, const std::string& screen,
                 const std::string& frames, const std::string& score, const std::string& input) {
    // The values are pasted in as raw JSON text, so a case can put 1e300 where a whole number
    // belongs.
    return R"({"format":"quorvex replay","version":1,"seed":)" + seed + R"(,"frameTime":)" + frameTime +
           R"(,"screen":)" + screen + R"(,"scene":"Level1","frames":)" + frames +
           R"(,"outcome":{"won":false,"score":)" + score + R"(,"time":0,"coins":0},"input":)" + input + "}";
  };
  // Several numbers are picked because they would look valid after being cut to a smaller type.
  // 4294967297 is 2^32 + 1 and would become version 1, 4294967836 is 2^32 + 540 and would become a
  // width of 540, and 1099511627776 is 2^40 and would become frame 0. 2147483648 is one more than
  // a 32-bit int holds. 900001 frames of 0.001 s make 900.001 s, just past the limit of 900 s.
  const Case cases[] = {
      {"not json", "is not a JSON object"},
      {R"({"format":5,"version":1})", "is not a replay file"},
      {R"({"format":"quorvex replay","version":4294967297})", "has format version 4294967297"},
      // Numbers out of range are refused before any conversion.
      {file("1e300", "0.02", "[540,960]", "10", "0", "[]"), "has a seed that is not a whole number"},
      {file("-1", "0.02", "[540,960]", "10", "0", "[]"), "has a seed that is not a whole number"},
      {file("1", "1e-30", "[540,960]", "10", "0", "[]"), "has a frame time that is not at least 0.001"},
      {file("1", "1e300", "[540,960]", "10", "0", "[]"), "has a frame time that is not"},
      {file("1", "0.02", "[1e300,960]", "10", "0", "[]"), "has a screen that is not 1 to 16384 pixels"},
      {file("1", "0.02", "[4294967836,960]", "10", "0", "[]"), "has a screen that is not"},
      {file("1", "0.02", "[540,960]", "2147483648", "0", "[]"), "has a frame count that is not 0 to the 900 s"},
      {file("1", "0.001", "[540,960]", "900001", "0", "[]"), "has a frame count that is not"},
      {file("1", "0.02", "[540,960]", "10", "1e300", "[]"), "has an outcome whose score"},
      {file("1", "0.02", "[540,960]", "10", "2147483648", "[]"), "has an outcome whose score"},
      {file("1", "0.02", "[540,960]", "10", "0", R"([[1099511627776,"up"]])"), "is after its last frame"},
      {file("1", "0.02", "[540,960]", "10", "0", R"([[18446744073709551615,"up"]])"), "is after its last frame"},
      {file("1", "0.02", "[540,960]", "10", "0", R"([[-1,"up"]])"), "is at a negative frame"},
      {file("1", "0.02", "[540,960]", "10", "0", R"([[0,"down",1e300,5]])"), "has a place far off the screen"},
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
       "frame time that is not"},
  };
  for (const Case& c : cases) {
    // Fresh for each case, so a message left by the previous one cannot satisfy the search.
    std::string error;
    EXPECT_FALSE(Replay::Read(Write(c.text), error)) << c.text;
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
  }
  std::string error;
  EXPECT_FALSE(Replay::Read((dir_ / "missing.json").string(), error));
  EXPECT_NE(error.find("cannot read"), std::string::npos) << error;
}

// A replay's scratch store, with the temporary folder pointed at one of the test's own.
class ReplayScratchTest : public ReplayFileTest {
 protected:
  void SetUp() override {
    ReplayFileTest::SetUp();
    fs::create_directories(temp_);
    const char* old = std::getenv("TMPDIR");
    // Copied at once, because the setenv below may invalidate the pointer from getenv. An empty
    // optional means the variable was not set, and TearDown then unsets it instead of leaving an
    // empty value.
    oldTemp_ = old ? std::optional<std::string>(old) : std::nullopt;
    ::setenv("TMPDIR", temp_.c_str(), 1);
    qv::Engine::Reset();
    qv::InstallContentLoader();
  }
  void TearDown() override {
    qv::Engine::Reset();
    oldTemp_ ? ::setenv("TMPDIR", oldTemp_->c_str(), 1) : ::unsetenv("TMPDIR");
    ReplayFileTest::TearDown();
  }
  // Five frames of level 1, with nobody touching it.
  std::string ShortReplay() {
    return Write(R"({"format":"quorvex replay","version":1,"seed":1,"frameTime":0.02,"screen":[540,960],)"
                 R"("scene":"Level1","frames":5,"outcome":{"won":false,"score":0,"time":1,"coins":0},"input":[]})");
  }
  static void MakeOld(const fs::path& p) {
    fs::last_write_time(p, fs::file_time_type::clock::now() - std::chrono::minutes(5));
  }

  // dir_ belongs to the base class, so it is set before this line runs, and from the TMPDIR that
  // held before SetUp changed it.
  fs::path temp_ = dir_ / "tmp";
  std::optional<std::string> oldTemp_;
};

// The store lives in a folder of a name nobody can guess or take first, and goes when the run
// ends; the folder of a killed run goes with the next run, one that a live run holds stays.
TEST_F(ReplayScratchTest, TheStoreFolderIsUniqueAndNothingIsLeftBehind) {
  // A plain file under the name that the process id alone would give; the run must neither trip
  // over it nor remove it.
  const fs::path taken = temp_ / ("quorvex-replay-" + std::to_string(::getpid()));
  std::ofstream(taken) << "someone's file";
  const fs::path killed = temp_ / "quorvex-replay-Kd3xQ9";
  fs::create_directories(killed);
  std::ofstream(killed / "prefs.json") << "{}";
  // Aged last, because adding prefs.json renews the folder's modification time.
  MakeOld(killed);
  const fs::path live = temp_ / "quorvex-replay-Lv7pW2";
  fs::create_directories(live);
  MakeOld(live);
  // This folder is as old as the killed one, so only the lock tells them apart. The lock belongs
  // to this open descriptor and conflicts with one taken through another open, even in the same
  // process. It has to stay open until PlayReplay returns, since closing it lets go of the lock.
  const int hold = ::open(live.c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_EQ(::flock(hold, LOCK_EX), 0);

  std::ostringstream out;
  EXPECT_EQ(PlayReplay(ShortReplay(), out), 0) << out.str();
  ::close(hold);

  std::ifstream kept(taken);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "someone's file");
  EXPECT_FALSE(fs::exists(killed));
  EXPECT_TRUE(fs::exists(live));
  // Comparing the whole listing also shows that the run's own store folder is gone. The replay
  // file does not appear, as it lies in dir_ and not in temp_. Both lists are sorted because a
  // directory is listed in no fixed order.
  std::vector<std::string> left;
  for (const auto& e : fs::directory_iterator(temp_)) left.push_back(e.path().filename().string());
  std::vector<std::string> expected = {live.filename().string(), taken.filename().string()};
  std::sort(left.begin(), left.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(left, expected);
}

// A temporary folder the store cannot be made in is a message and a failed run, not a crash.
TEST_F(ReplayScratchTest, ATemporaryFolderThatCannotBeUsedIsAMessage) {
  std::ofstream(dir_ / "plain-file") << "x";
  // A file used as a folder, and a path below a file. Neither depends on permissions, so both fail
  // for root as well.
  const fs::path places[] = {dir_ / "plain-file", dir_ / "plain-file" / "below"};
  const std::string replay = ShortReplay();
  for (const fs::path& place : places) {
    SCOPED_TRACE(place.string());
    ::setenv("TMPDIR", place.c_str(), 1);
    std::ostringstream out;
    EXPECT_EQ(PlayReplay(replay, out), 2);
    EXPECT_NE(out.str().find("the replay's store"), std::string::npos) << out.str();
    std::ostringstream recorded;
    // A failed recording returns 1 where a failed playback returns 2, and it must not leave an
    // output file.
    EXPECT_EQ(RecordAutoplay("Main", 1, 0.02f, (dir_ / "new.json").string(), recorded), 1);
    EXPECT_NE(recorded.str().find("the replay's store"), std::string::npos) << recorded.str();
    EXPECT_FALSE(fs::exists(dir_ / "new.json"));
  }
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
