/*
 * Drives the static Prefs store through real files in a temporary folder made for each test. A
 * test writes values, closes or reopens the store, and then reads back what reached the disk.
 * Others plant damaged contents or block the path first, and check both the values and the
 * captured log lines. Since Prefs is one store shared by the whole process, the fixture opens it
 * at the start and closes it at the end. The last test forks children that save in a loop and
 * kills them at random moments.
 */
#include "platform/prefs/Prefs.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/prefs/DataFolder.h"
#include "platform/prefs/ReplaceFile.h"
#include "support/FileText.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

void WriteFile(const fs::path& path, const std::string& text) {
  // The temporary stream is destroyed at the end of this statement, which flushes and closes it,
  // so the whole text is on disk before the next call. Binary mode keeps every byte as given.
  std::ofstream(path, std::ios::binary) << text;
}

class PrefsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp overwrites the six X characters in place, so it needs a writable buffer. Afterwards
    // the same string holds the real folder name.
    std::string pattern = (fs::temp_directory_path() / "qv-prefs-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    file_ = (dir_ / "prefs.json").string();
    Prefs::Open(file_);
  }

  void TearDown() override {
    // Close writes unsaved values, and saving creates folders that do not exist. Closing after the
    // removal could bring the folder back.
    Prefs::Close();
    fs::remove_all(dir_);
  }

  // Matches on the prefix only and leaves the suffix to the store. A folder is listed in no fixed
  // order, so callers that compare several copies sort them first.
  std::vector<fs::path> BrokenCopies() const {
    std::vector<fs::path> copies;
    for (const auto& entry : fs::directory_iterator(dir_)) {
      if (entry.path().filename().string().starts_with("prefs.json.broken-")) {
        copies.push_back(entry.path());
      }
    }
    return copies;
  }

  fs::path dir_;
  std::string file_;
};

// Sets or, for a null value, unsets a variable and puts the old state back at the end of the
// scope. It cannot be copied, because a second destructor would restore the variable again at a
// later moment. The name is kept as a pointer and must outlive the object; a string literal does.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    const char* old = std::getenv(name);
    // Remembers unset separately from set but empty, since the two need different calls to
    // restore.
    hadOld_ = old != nullptr;
    // The text is copied because the pointer from getenv may stop being valid once setenv changes
    // the variable.
    if (hadOld_) old_ = old;
    if (value) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  ~ScopedEnv() {
    if (hadOld_) {
      setenv(name_, old_.c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name_;
  bool hadOld_;
  std::string old_;
};

// Shared by the writing and the reading loop, so the index ties a key to its text. The entry with
// a nul passes its length, 10, because a plain literal would end after the first three characters.
const std::vector<std::string> kAwkwardTexts = {
    "",
    "plain",
    "\"quoted\" and \\backslashed\\",
    "two\nlines\r\nand\ta tab",
    std::string("nul\0inside", 10),
    "Zoë — ✓ 日本語 🚀",
    "\xff\xfe not UTF-8 \xc3",  // bytes the JSON text cannot hold as a string
    "{\"Coins\": 99}",
};

TEST_F(PrefsTest, ValuesSurviveSaveAndReload) {
  const std::vector<int> ints = {0, 1, -1, 42, INT_MIN, INT_MAX};
  for (size_t i = 0; i < ints.size(); ++i) Prefs::SetInt("int" + std::to_string(i), ints[i]);
  for (size_t i = 0; i < kAwkwardTexts.size(); ++i) {
    Prefs::SetString("text" + std::to_string(i), kAwkwardTexts[i]);
  }
  Prefs::SetString("key with \"quotes\"\nand ключ", "odd key");
  ASSERT_TRUE(Prefs::Save());

  // Opening the path that is already open reads the file again, so the checks below see what was
  // saved and not what was in memory.
  Prefs::Open(file_);
  for (size_t i = 0; i < ints.size(); ++i) {
    // 7 is not among the stored numbers, so a lost key cannot pass for a correct value.
    EXPECT_EQ(Prefs::GetInt("int" + std::to_string(i), 7), ints[i]) << i;
  }
  for (size_t i = 0; i < kAwkwardTexts.size(); ++i) {
    EXPECT_EQ(Prefs::GetString("text" + std::to_string(i), "default"), kAwkwardTexts[i]) << i;
  }
  EXPECT_EQ(Prefs::GetString("key with \"quotes\"\nand ключ"), "odd key");

  // The file stays readable by people and ordinary JSON tools.
  nlohmann::json doc = nlohmann::json::parse(FileText(file_));
  EXPECT_EQ(doc["int3"], 42);
  // Entry 5 is the text with accents, Japanese and an emoji. It must be an ordinary JSON string,
  // whatever form the store uses for bytes that are not UTF-8.
  EXPECT_EQ(doc["text5"], kAwkwardTexts[5]);
}

TEST_F(PrefsTest, DefaultsTypesAndDeletion) {
  EXPECT_EQ(Prefs::GetInt("Coins"), 0);
  EXPECT_EQ(Prefs::GetInt("FreeAdsNumber", 10), 10);
  EXPECT_EQ(Prefs::GetString("_timer"), "");
  EXPECT_EQ(Prefs::GetString("_timer", "none"), "none");
  EXPECT_FALSE(Prefs::HasKey("Coins"));

  Prefs::SetInt("Coins", 5);
  Prefs::SetString("_timer", "Standby");
  EXPECT_EQ(Prefs::GetString("Coins", "x"), "x");  // an int key read as text
  EXPECT_EQ(Prefs::GetInt("_timer", -3), -3);      // a text key read as int

  Prefs::SetString("Coins", "12");  // a text written over an int key replaces it
  EXPECT_TRUE(Prefs::HasKey("Coins"));
  EXPECT_EQ(Prefs::GetInt("Coins", -1), -1);
  EXPECT_EQ(Prefs::GetString("Coins"), "12");
  Prefs::SetInt("_timer", 3);
  EXPECT_EQ(Prefs::GetString("_timer", "gone"), "gone");
  EXPECT_EQ(Prefs::GetInt("_timer"), 3);

  Prefs::SetInt("Level", 2);
  Prefs::DeleteKey("Coins");
  // Deleting a key that does not exist must do no harm to the others or to the save that follows.
  Prefs::DeleteKey("never written");
  ASSERT_TRUE(Prefs::Save());
  Prefs::Open(file_);
  EXPECT_FALSE(Prefs::HasKey("Coins"));
  EXPECT_EQ(Prefs::GetInt("_timer"), 3);
  EXPECT_EQ(Prefs::GetInt("Level"), 2);

  Prefs::DeleteAll();
  ASSERT_TRUE(Prefs::Save());
  Prefs::Open(file_);
  EXPECT_FALSE(Prefs::HasKey("_timer"));
  EXPECT_FALSE(Prefs::HasKey("Level"));
}

TEST_F(PrefsTest, UnsavedWritesAreSavedOnCloseAndWhenAnotherFileOpens) {
  Prefs::SetInt("Coins", 300);
  // There is no Save before this, so the value can reach the file only through Close.
  Prefs::Close();
  Prefs::Open(file_);
  EXPECT_EQ(Prefs::GetInt("Coins"), 300);

  Prefs::SetInt("Coins", 400);
  // The pending 400 must go to the old file before the switch, and must not leak into the new
  // store, which starts without the key.
  Prefs::Open((dir_ / "other.json").string());
  EXPECT_FALSE(Prefs::HasKey("Coins"));
  Prefs::Open(file_);
  EXPECT_EQ(Prefs::GetInt("Coins"), 400);
}

TEST_F(PrefsTest, DefaultStoreLivesInTheDataFolderAndIsCreatedOnSave) {
  const fs::path data = dir_ / "deep" / "data";
  {
    ScopedEnv env("QUORVEX_DATA_DIR", data.c_str());
    // The fixture has already opened a store. It must be closed so that the next write has to open
    // the default one while the variable is in force.
    Prefs::Close();
    Prefs::SetInt("Coins", 7);  // opens the default store lazily
    ASSERT_TRUE(Prefs::Save());
    Prefs::Close();
  }
  // Opening by explicit path, with the variable restored, shows where the default store put its
  // file. Both missing folder levels, deep and data, were made by the save.
  Prefs::Open((data / "prefs.json").string());
  EXPECT_EQ(Prefs::GetInt("Coins"), 7);
}

TEST_F(PrefsTest, UnreadableStoreIsSetAsideAndDefaultsUsed) {
  const std::vector<std::string> broken = {
      "",
      "{",
      "{\"Coins\": 500, \"Level\": 3",  // cut short
      "{\"Coins\": 500,, }",
      "Coins=500",
      "[1, 2, 3]",
      "\"just a text\"",
      "500",
      "{\"Coins\": 500} {\"Coins\": 1}",
      std::string("\0\xff\x01garbage", 10),
      "{\"Coins\": \"\xff\"}",  // not UTF-8 inside a JSON string
  };
  for (const std::string& contents : broken) {
    SCOPED_TRACE(contents);
    // Copies from earlier rounds are removed, so that exactly one copy means this round made it.
    for (const fs::path& old : BrokenCopies()) fs::remove(old);
    WriteFile(file_, contents);

    LogCapture log;
    Prefs::Open(file_);
    EXPECT_FALSE(Prefs::HasKey("Coins"));
    EXPECT_EQ(Prefs::GetInt("Coins"), 0);

    std::vector<fs::path> copies = BrokenCopies();
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(FileText(copies[0]), contents);
    EXPECT_FALSE(fs::exists(file_));
    ASSERT_EQ(log.Lines().size(), 1u);
    // The copy's path begins with the store's path too. The trailing space makes this match the
    // original name, which the copy's name continues with a dot.
    EXPECT_NE(log.Lines()[0].find(file_ + " "), std::string::npos) << log.Lines()[0];
    EXPECT_NE(log.Lines()[0].find(copies[0].string()), std::string::npos) << log.Lines()[0];

    // A store that was set aside must still accept new values. Saving them here also leaves
    // nothing pending; otherwise the next Open would write them over the contents planted for the
    // next round.
    Prefs::SetInt("Coins", 1);
    EXPECT_TRUE(Prefs::Save());
  }
}

TEST_F(PrefsTest, SettingAsideNeverOverwritesAnOlderBrokenCopy) {
  for (const std::string contents : {"first {", "second {", "third {"}) {
    WriteFile(file_, contents);
    Prefs::Open(file_);
  }
  std::vector<std::string> kept;
  for (const fs::path& copy : BrokenCopies()) kept.push_back(FileText(copy));
  // Alphabetical order happens to be the order of writing, which gives a fixed list to compare
  // with.
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(kept, (std::vector<std::string>{"first {", "second {", "third {"}));
}

TEST_F(PrefsTest, EntriesThatAreNotIntsOrTextsAreDroppedAndTheRestKept) {
  // Min and Max are the limits of int, and TooBig and TooSmall lie one beyond them. Huge is 2 to
  // the power of 64, one more than an unsigned 64-bit number can hold.
  WriteFile(file_, R"({
    "Coins": 250, "_timer": "Standby", "Min": -2147483648, "Max": 2147483647,
    "TooBig": 2147483648, "TooSmall": -2147483649, "Huge": 18446744073709551616,
    "Fraction": 1.5, "Flag": true, "Nothing": null, "Nested": {"a": 1}, "Bytes": [1, 300]
  })");
  LogCapture log;
  Prefs::Open(file_);

  EXPECT_EQ(Prefs::GetInt("Coins"), 250);
  EXPECT_EQ(Prefs::GetString("_timer"), "Standby");
  EXPECT_EQ(Prefs::GetInt("Min"), INT_MIN);
  EXPECT_EQ(Prefs::GetInt("Max"), INT_MAX);
  for (const char* dropped :
       {"TooBig", "TooSmall", "Huge", "Fraction", "Flag", "Nothing", "Nested", "Bytes"}) {
    EXPECT_FALSE(Prefs::HasKey(dropped)) << dropped;
  }
  // Eight entries are dropped, but they are reported together in a single line.
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_TRUE(log.Contains("\"TooBig\"")) << log.Lines()[0];
  EXPECT_TRUE(log.Contains("\"Bytes\"")) << log.Lines()[0];
  EXPECT_FALSE(log.Contains("\"Coins\"")) << log.Lines()[0];
  // Dropping entries is not the same as setting the store aside: the file stays where it was.
  EXPECT_TRUE(BrokenCopies().empty());
}

// Runs as root in CI, where permissions do not stop writes; a folder path that is a regular file,
// and a directory where the temporary file should go, fail for everyone.
TEST_F(PrefsTest, SaveFailureIsLoggedOncePerStreakAndValuesStayInMemory) {
  const fs::path blocker = dir_ / "saves";
  const std::string file = (blocker / "prefs.json").string();
  WriteFile(blocker, "a file where the folder should be");
  Prefs::Open(file);

  // Capturing starts after Open, so only messages from the saves are counted.
  LogCapture log;
  Prefs::SetInt("Coins", 10);
  EXPECT_FALSE(Prefs::Save());
  Prefs::SetInt("Coins", 20);
  EXPECT_FALSE(Prefs::Save());
  EXPECT_FALSE(Prefs::Save());
  EXPECT_EQ(Prefs::GetInt("Coins"), 20);
  ASSERT_EQ(log.Count("Prefs:"), 1);
  EXPECT_TRUE(log.Contains(file)) << log.Lines()[0];

  // Once the folder can be made, the pending values reach the file without a new write.
  fs::remove(blocker);
  EXPECT_TRUE(Prefs::Save());
  EXPECT_EQ(log.Count("Prefs:"), 1);

  // The successful save above ended the first streak. A folder under the temporary name now blocks
  // the new file from being written, so the next failure counts as the start of another.
  fs::create_directory(TemporaryName(file));
  Prefs::SetInt("Coins", 30);
  EXPECT_FALSE(Prefs::Save());
  Prefs::SetInt("Coins", 40);
  EXPECT_FALSE(Prefs::Save());
  EXPECT_EQ(log.Count("Prefs:"), 2);  // a new streak is reported once more

  fs::remove(TemporaryName(file));
  EXPECT_TRUE(Prefs::Save());
  EXPECT_EQ(log.Count("Prefs:"), 2);
  Prefs::Open(file);
  EXPECT_EQ(Prefs::GetInt("Coins"), 40);
}

// The child saves generation after generation as fast as it can; whatever moment it is killed at,
// the store must read back whole, with every key from one generation, never older than before.
constexpr int kCrashKeys = 20;

// Each text names its generation and key, so a mix of two saves shows up in the comparison. The
// padding grows by 40 characters a key, up to 760 for key 19, and adds 7600 characters in all,
// which gives a kill more writing to interrupt.
std::string CrashText(int generation, int key) {
  return "generation " + std::to_string(generation) + " key " + std::to_string(key) +
         " \"quoted\"\n" + std::string(static_cast<size_t>(key) * 40, 'x');
}

[[noreturn]] void SaveUntilKilled(const std::string& file) {
  // Asks the kernel to kill this child if its parent dies, because the loop below has no end of
  // its own.
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  Log::SetEcho(false);
  Prefs::Open(file);
  // Continues from the stored generation, so numbers keep rising from one child to the next.
  // Without a store the first is 1, which leaves 0 to mean that nothing was saved.
  for (int g = Prefs::GetInt("generation") + 1;; ++g) {
    for (int k = 0; k < kCrashKeys; ++k) {
      // With fewer than 100 keys no two pairs share a number: generation 3, key 7 gives 307.
      Prefs::SetInt("int" + std::to_string(k), g * 100 + k);
      Prefs::SetString("text" + std::to_string(k), CrashText(g, k));
    }
    Prefs::SetInt("generation", g);
    Prefs::Save();
  }
}

TEST_F(PrefsTest, KillingTheProcessWhileSavingNeverLeavesAHalfWrittenStore) {
  // Closed before the fork, so that a child starts without an open store inherited from the
  // parent.
  Prefs::Close();
  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> delayMicros(0, 4000);

  int lastGeneration = 0;
  for (int trial = 0; trial < 300 && !HasFailure(); ++trial) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    // The call does not return, so the child cannot run on into the parent's checks.
    if (child == 0) SaveUntilKilled(file_);
    usleep(static_cast<useconds_t>(delayMicros(random)));
    kill(child, SIGKILL);
    int status = 0;
    // Waiting makes sure the child is gone before its file is read, and leaves no zombie behind.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // A child that ended in another way would not have been stopped in the middle of its work.
    ASSERT_TRUE(WIFSIGNALED(status)) << "trial " << trial;

    LogCapture log;
    Prefs::Open(file_);
    const int g = Prefs::GetInt("generation");
    EXPECT_TRUE(log.Lines().empty()) << "trial " << trial << ": " << log.Lines()[0];
    EXPECT_GE(g, lastGeneration) << "trial " << trial;
    // Generation 0 means the kill came before the first finished save, so there are no keys to
    // compare.
    for (int k = 0; k < kCrashKeys && g > 0; ++k) {
      EXPECT_EQ(Prefs::GetInt("int" + std::to_string(k)), g * 100 + k) << "trial " << trial;
      EXPECT_EQ(Prefs::GetString("text" + std::to_string(k)), CrashText(g, k)) << "trial " << trial;
    }
    EXPECT_EQ(Prefs::HasKey("int0"), g > 0) << "trial " << trial;
    Prefs::Close();
    lastGeneration = g;
  }
  // If no child had finished a save, the checks above would have passed without testing anything.
  EXPECT_GT(lastGeneration, 0);
}

}  // namespace
}  // namespace qv
