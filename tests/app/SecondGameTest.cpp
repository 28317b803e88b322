/*
 * Runs the built game as a child process on two data folders, one locked by this test and one
 * free, and compares exit codes, output and the saved file.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/prefs/DataFolderLock.h"

namespace {

namespace fs = std::filesystem;

struct GameRun {
  // Stays -1 for a run that ended without a normal exit, such as by a signal.
  int status = -1;
  std::string output;
};

GameRun Game(const fs::path& dataDir) {
  // popen reads only standard output, so 2>&1 brings the error messages in too.
  const std::string cmd = std::string(QV_BINARY) + " --headless --seconds 0.1 --data-dir '" + dataDir.string() + "' 2>&1";
  GameRun r;
  FILE* p = ::popen(cmd.c_str(), "r");
  std::array<char, 4096> buf{};
  size_t n;
  while ((n = std::fread(buf.data(), 1, buf.size(), p)) > 0) r.output.append(buf.data(), n);
  const int raw = ::pclose(p);
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return r;
}

// This test's process stands for the game already running on the folder.
TEST(SecondGameTest, ASecondGameOnTheSameDataFolderSaysSoAndStopsWithoutTouchingIt) {
  std::string pattern = (fs::temp_directory_path() / "qv-second-game-XXXXXX").string();
  // mkdtemp replaces the XXXXXX in place, so pattern holds the real folder name from here on.
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  const fs::path taken = fs::path(pattern) / "taken", free = fs::path(pattern) / "free";
  fs::create_directories(taken);
  const std::string progress = "{\n  \"Coins\": 5000\n}\n";
  std::ofstream(taken / "prefs.json") << progress;
  std::string error;
  ASSERT_EQ(qv::LockDataFolder(taken.string(), error), qv::FolderLock::Held) << error;

  const GameRun second = Game(taken);
  EXPECT_EQ(second.status, 1) << second.output;
  EXPECT_NE(second.output.find("Another Quorvex is already running on the data folder " + taken.string()),
            std::string::npos) << second.output;
  // A single line break means the refusal is all that the second game printed.
  EXPECT_EQ(std::count(second.output.begin(), second.output.end(), '\n'), 1) << second.output;
  std::ifstream in(taken / "prefs.json");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), progress);

  // The test does not create this folder, so the game also has to start where none exists yet.
  const GameRun elsewhere = Game(free);
  EXPECT_EQ(elsewhere.status, 0) << elsewhere.output;
  fs::remove_all(pattern);
}

}  // namespace
