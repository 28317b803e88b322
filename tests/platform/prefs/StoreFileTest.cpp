/*
 * Runs the same file checks on the settings store and on the local leaderboards, by way of a table
 * that gives both the same two operations: open and report whether nothing was found, and write a
 * value and save it. A test puts something unusual at the store's path or at its temporary name,
 * calls these operations, then looks at the folder, the log and a file that must stay unchanged.
 * One test, on the size bound, uses the settings store alone.
 */
#include "platform/prefs/StoreFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/prefs/Prefs.h"
#include "platform/prefs/ReplaceFile.h"
#include "platform/services/leaderboard/LocalLeaderboardService.h"
#include "support/FileText.h"

// The two files of the data folder that keep state, stored settings and leaderboards, against
// entries that are not regular files and against links planted where they write.
namespace qv {
namespace {

namespace fs = std::filesystem;

// One of the two stores, opened, given a value and saved as the game does.
struct Store {
  const char* name;
  // Ends with a space, so a test can append the file's path and match the start of the log line.
  const char* logPrefix;
  // True when the store opened without finding any value.
  std::function<bool(const std::string& file)> openHoldsNothing;
  // True only if the save reported success and the value can be found in the file's text, so a
  // save that claims success without writing fails too.
  std::function<bool(const std::string& file)> writeAndSave;
};

std::vector<Store> Stores() {
  return {
      {"prefs.json", "Prefs: could not read ",
       [](const std::string& file) {
         Prefs::Open(file);
         return !Prefs::HasKey("Coins");
       },
       [](const std::string& file) {
         Prefs::Open(file);
         Prefs::SetInt("Coins", 7);
         const bool saved = Prefs::Save();
         Prefs::Close();
         // The search text includes the space after the colon, so it depends on how the store lays
         // out its JSON.
         return saved && FileText(file).find("\"Coins\": 7") != std::string::npos;
       }},
      {"leaderboards.json", "Leaderboards: could not read ",
       [](const std::string& file) {
         LocalLeaderboardService boards(file);
         return boards.boards().empty();
       },
       [](const std::string& file) {
         LocalLeaderboardService boards(file);
         boards.SignIn(nullptr);
         bool saved = false;
         // The result is read on the next line, so the callback has to run before ReportScore
         // returns.
         boards.ReportScore(7, "best", [&](bool ok) { saved = ok; });
         return saved && FileText(file).find("\"best\": 7") != std::string::npos;
       }},
  };
}

class StoreFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "qv-store-file-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    // Stands for a file that belongs to someone else. Links point to it, and its text must be the
    // same after each save.
    outside_ = dir_ / "outside.txt";
    std::ofstream(outside_) << "not the game's";
    // A pipe or a device read as a store would hang the test or fill the memory: fail instead.
    alarm(60);
  }
  void TearDown() override {
    // Cancels the timer, which would otherwise end the process during a later test.
    alarm(0);
    Prefs::Close();
    fs::remove_all(dir_);
  }
  std::vector<fs::path> KeptAside(const std::string& name) const {
    std::vector<fs::path> kept;
    for (const auto& entry : fs::directory_iterator(dir_))
      if (entry.path().filename().string().starts_with(name + ".broken-")) kept.push_back(entry.path());
    return kept;
  }

  fs::path dir_;
  fs::path outside_;
};

TEST_F(StoreFileTest, AnEntryThatIsNotARegularFileIsSetAsideAtOnceAndNothingOutsideIsRead) {
  struct Entry {
    const char* name;
    const char* reason;  // in the log line
    std::function<void(const fs::path& at, const fs::path& outside)> make;
  };
  const Entry entries[] = {
      {"a pipe", "a pipe", [](const fs::path& at, const fs::path&) { ASSERT_EQ(mkfifo(at.c_str(), 0600), 0); }},
      {"a link to an endless device", "a link", [](const fs::path& at, const fs::path&) { fs::create_symlink("/dev/zero", at); }},
      {"a link to a file outside", "a link", [](const fs::path& at, const fs::path& outside) { fs::create_symlink(outside, at); }},
      {"a folder", "a folder", [](const fs::path& at, const fs::path&) { fs::create_directory(at); }},
  };
  for (const Store& store : Stores()) {
    for (const Entry& e : entries) {
      SCOPED_TRACE(std::string(store.name) + ", " + e.name);
      const fs::path file = dir_ / store.name;
      // A kept entry may be a folder, which needs remove_all. For a link this removes the link
      // itself and leaves its target alone.
      for (const fs::path& old : KeptAside(store.name)) fs::remove_all(old);
      e.make(file, outside_);

      LogCapture log;
      EXPECT_TRUE(store.openHoldsNothing(file.string()));
      ASSERT_EQ(log.Lines().size(), 1u);
      // The reason is matched only as the start of the bracketed text, as in "prefs.json (a pipe",
      // so the message may go on after it.
      EXPECT_TRUE(log.Contains(store.logPrefix + file.string() + " (" + e.reason)) << log.Lines()[0];
      EXPECT_EQ(KeptAside(store.name).size(), 1u);
      // symlink_status looks at the entry itself. A check that follows links would judge the
      // target instead.
      EXPECT_FALSE(fs::exists(fs::symlink_status(file)));

      EXPECT_TRUE(store.writeAndSave(file.string()));
      EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(file)));
      EXPECT_EQ(FileText(outside_), "not the game's");
      // Frees the path, since making the next pipe, link or folder fails if something is already
      // there.
      fs::remove(file);
    }
  }
}

TEST_F(StoreFileTest, AStoreLargerThanTheBoundIsSetAsideUnread) {
  const fs::path file = dir_ / "prefs.json";
  std::ofstream(file) << "{}";
  // One byte over the bound is the smallest size that must be refused.
  fs::resize_file(file, kMaxStoreBytes + 1);  // sparse: no disk is used
  LogCapture log;
  Prefs::Open(file.string());
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_TRUE(log.Contains("larger than 16 MB")) << log.Lines()[0];
  EXPECT_EQ(KeptAside("prefs.json").size(), 1u);
}

TEST_F(StoreFileTest, ALinkWhereTheNewFileIsWrittenIsReplacedNotWrittenThrough) {
  for (const Store& store : Stores()) {
    SCOPED_TRACE(store.name);
    const fs::path file = dir_ / store.name;
    // The link sits where the save first puts its new text. Opening that name and following the
    // link would overwrite the outside file.
    fs::create_symlink(outside_, TemporaryName(file.string()));
    EXPECT_TRUE(store.writeAndSave(file.string()));
    EXPECT_EQ(FileText(outside_), "not the game's");
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(file)));
    EXPECT_FALSE(fs::exists(fs::symlink_status(TemporaryName(file.string()))));
  }
}

TEST_F(StoreFileTest, EveryBrokenCopyIsKeptUnderANameOfItsOwn) {
  for (const Store& store : Stores()) {
    SCOPED_TRACE(store.name);
    const fs::path file = dir_ / store.name;
    std::vector<std::string> written;
    for (const char* contents : {"first {", "second {", "third {"}) {
      std::ofstream(file) << contents;
      written.push_back(contents);
      // The result is not needed here; opening is what moves the broken file away and frees the
      // name for the next one.
      store.openHoldsNothing(file.string());
    }
    std::vector<std::string> kept;
    for (const fs::path& copy : KeptAside(store.name)) kept.push_back(FileText(copy));
    std::sort(kept.begin(), kept.end());
    // The kept texts are sorted, and the written ones are already in alphabetical order, so equal
    // lists mean no copy was lost or overwritten.
    EXPECT_EQ(kept, written);
  }
}

}  // namespace
}  // namespace qv
