#include "app/ScratchStore.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/prefs/DataFolder.h"
#include "platform/prefs/Prefs.h"

namespace {

namespace fs = std::filesystem;

// What an autopilot run writes stays in its scratch store: the player's folder and values are as
// they were once it is gone, and so is the scratch folder.
TEST(ScratchStoreTest, KeepsARunsValuesOutOfThePlayersFolderAndLeavesNothingBehind) {
  const fs::path player = fs::temp_directory_path() / ("qv-player-" + std::to_string(::getpid()));
  fs::remove_all(player);
  fs::create_directories(player);
  qv::SetDataFolder(player.string());
  qv::Prefs::Open((player / "prefs.json").string());
  qv::Prefs::SetInt("LevelCompleted", 2);
  qv::Prefs::Close();

  std::string scratchFolder;
  {
    std::string error;
    const auto scratch = ScratchStore::Make("test", error);
    ASSERT_TRUE(scratch) << error;
    scratchFolder = qv::DataFolder();
    EXPECT_NE(fs::path(scratchFolder), fs::path(player.string() + "/"));
    EXPECT_EQ(qv::Prefs::GetInt("LevelCompleted"), 0) << "a new player's store";
    qv::Prefs::SetInt("LevelCompleted", 22);
    qv::Prefs::Save();
  }
  EXPECT_FALSE(fs::exists(scratchFolder));
  EXPECT_EQ(fs::path(qv::DataFolder()), fs::path(player.string() + "/"));
  qv::Prefs::Open((player / "prefs.json").string());
  EXPECT_EQ(qv::Prefs::GetInt("LevelCompleted"), 2);
  qv::Prefs::Close();
  qv::SetDataFolder("");
  fs::remove_all(player);
}

}  // namespace
