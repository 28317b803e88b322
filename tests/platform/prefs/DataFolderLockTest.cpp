/*
 * Locks folders from this process and from forked children, since only another process can show
 * that a held folder is refused. A child's lock ends with the child, so the same folder can be
 * taken again afterwards.
 */
#include "platform/prefs/DataFolderLock.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace qv {
namespace {

namespace fs = std::filesystem;

// What another process finds when it asks for `folder`.
FolderLock AnotherProcessAsksFor(const std::string& folder) {
  const pid_t child = fork();
  if (child == 0) {
    std::string error;
    // The answer travels as the exit status, which keeps only its low 8 bits. _exit skips the exit
    // handlers and buffered output the child inherited from the test runner.
    _exit(static_cast<int>(LockDataFolder(folder, error)));
  }
  int status = 0;
  waitpid(child, &status, 0);
  return static_cast<FolderLock>(WEXITSTATUS(status));
}

TEST(DataFolderLockTest, OneProcessHoldsAFolderForItsLifeAndAnotherIsRefused) {
  std::string pattern = (fs::temp_directory_path() / "qv-lock-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  const fs::path dir = pattern;
  const std::string held = (dir / "held").string(), other = (dir / "other").string();

  std::string error;
  EXPECT_EQ(LockDataFolder(held, error), FolderLock::Held) << error;
  EXPECT_TRUE(fs::exists(fs::path(held) / kLockFileName));
  EXPECT_EQ(AnotherProcessAsksFor(held), FolderLock::TakenByAnother);
  EXPECT_EQ(AnotherProcessAsksFor(other), FolderLock::Held);
  EXPECT_EQ(AnotherProcessAsksFor(other), FolderLock::Held) << "released when that process ended";

  std::ofstream(dir / "file") << "a file where the folder should be";
  // A directory cannot be made beneath a regular file, so locking has to fail.
  EXPECT_EQ(LockDataFolder((dir / "file" / "data").string(), error), FolderLock::Unavailable);
  EXPECT_NE(error.find("file"), std::string::npos) << error;
  fs::remove_all(dir);
}

}  // namespace
}  // namespace qv
