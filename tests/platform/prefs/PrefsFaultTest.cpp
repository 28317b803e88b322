#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/prefs/Prefs.h"
#include "platform/prefs/ReplaceFile.h"
#include "support/FileText.h"

// The store against a disk that fails under it and files that were cut short or hand-edited.
namespace qv {
namespace {

namespace fs = std::filesystem;

void WriteAll(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// The process's limit on file sizes in effect before any test lowered it.
const rlimit& UsualFileSizeLimit() {
  static const rlimit usual = [] {
    rlimit r{};
    getrlimit(RLIMIT_FSIZE, &r);
    return r;
  }();
  return usual;
}

class PrefsFaultTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "qv-prefs-fault-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    file_ = (dir_ / "prefs.json").string();
  }
  void TearDown() override {
    Prefs::Close();
    setrlimit(RLIMIT_FSIZE, &UsualFileSizeLimit());
    fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add);
    fs::remove_all(dir_);
  }

  // A store holding the game's first progress, saved for real.
  void SaveFirstProgress() {
    Prefs::Open(file_);
    Prefs::SetInt("Coins", 100);
    Prefs::SetString("_timer", "Standby");
    ASSERT_TRUE(Prefs::Save());
  }

  int BrokenCopies() const {
    int n = 0;
    for (const auto& entry : fs::directory_iterator(dir_)) {
      n += entry.path().filename().string().starts_with("prefs.json.broken-");
    }
    return n;
  }

  fs::path dir_;
  std::string file_;
};

struct Blockage {
  const char* name;
  std::function<void(const fs::path& dir, const std::string& file)> block, unblock;
};

// A full disk: every write fails as it would with ENOSPC, here with EFBIG from a file-size limit
// of 0 bytes (the store writes a new file of its own and never through a link left in its place,
// so /dev/full cannot stand in for the disk). And a folder the game may not write in: root ignores
// folder permissions, so that case only blocks anything for an ordinary user.
std::vector<Blockage> Blockages() {
  std::vector<Blockage> all = {
      {"disk full",
       [](const fs::path&, const std::string&) {
         std::signal(SIGXFSZ, SIG_IGN);
         rlimit none = UsualFileSizeLimit();
         none.rlim_cur = 0;
         setrlimit(RLIMIT_FSIZE, &none);
       },
       [](const fs::path&, const std::string&) { setrlimit(RLIMIT_FSIZE, &UsualFileSizeLimit()); }},
  };
  if (geteuid() != 0) {
    all.push_back({"read-only folder",
                   [](const fs::path& dir, const std::string&) {
                     fs::permissions(dir, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                                     fs::perm_options::remove);
                   },
                   [](const fs::path& dir, const std::string&) {
                     fs::permissions(dir, fs::perms::owner_write, fs::perm_options::add);
                   }});
  }
  return all;
}

TEST_F(PrefsFaultTest, ABlockedSaveKeepsTheOldFilePlaysOnInMemoryAndSavesOnceItCan) {
  for (const Blockage& b : Blockages()) {
    SCOPED_TRACE(b.name);
    fs::remove(file_);
    SaveFirstProgress();
    const std::string before = FileText(file_);

    b.block(dir_, file_);
    LogCapture log;
    Prefs::SetInt("Coins", 250);
    EXPECT_FALSE(Prefs::Save());
    Prefs::SetInt("Level", 3);
    b.block(dir_, file_);  // still blocked
    EXPECT_FALSE(Prefs::Save());
    EXPECT_EQ(Prefs::GetInt("Coins"), 250);
    EXPECT_EQ(Prefs::GetInt("Level"), 3);
    EXPECT_EQ(FileText(file_), before) << "the last good store is untouched";
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(log.Contains(file_)) << log.Lines()[0];

    b.unblock(dir_, file_);
    Prefs::SetInt("Level", 3);  // nothing new: the pending values go out on their own
    EXPECT_TRUE(Prefs::Save());
    EXPECT_EQ(log.Lines().size(), 1u);
    Prefs::Open(file_);
    EXPECT_EQ(Prefs::GetInt("Coins"), 250);
    EXPECT_EQ(Prefs::GetInt("Level"), 3);
    EXPECT_EQ(Prefs::GetString("_timer"), "Standby");
    EXPECT_FALSE(fs::exists(TemporaryName(file_)));
  }
}

// A file cut short anywhere (a copy interrupted, a disk that lost its tail) either still reads as
// the whole store or is set aside: the game never starts from half of the player's values.
TEST_F(PrefsFaultTest, AStoreCutShortAtAnyByteReadsWholeOrIsSetAside) {
  Prefs::Open(file_);
  for (int k = 0; k < 5; ++k) {
    Prefs::SetInt("int" + std::to_string(k), 1000 + k);
    Prefs::SetString("text" + std::to_string(k), "value \"" + std::to_string(k) + "\"\n✓");
  }
  ASSERT_TRUE(Prefs::Save());
  Prefs::Close();
  const std::string whole = FileText(file_);

  Log::SetEcho(false);
  for (size_t length = 0; length < whole.size() && !HasFailure(); ++length) {
    SCOPED_TRACE("cut at " + std::to_string(length));
    for (const auto& entry : fs::directory_iterator(dir_)) fs::remove(entry.path());
    WriteAll(file_, whole.substr(0, length));
    LogCapture log;
    Prefs::Open(file_);
    if (BrokenCopies() == 0) {
      EXPECT_TRUE(log.Lines().empty()) << log.Lines()[0];
      for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(Prefs::GetInt("int" + std::to_string(k)), 1000 + k);
        EXPECT_EQ(Prefs::GetString("text" + std::to_string(k)), "value \"" + std::to_string(k) + "\"\n✓");
      }
    } else {
      EXPECT_EQ(log.Lines().size(), 1u);
      EXPECT_FALSE(Prefs::HasKey("int0"));
      EXPECT_FALSE(Prefs::HasKey("text4"));
    }
    Prefs::Close();
  }
  Log::SetEcho(true);
}

TEST_F(PrefsFaultTest, HugeAndDeeplyNestedContentLoadsWithoutHarm) {
  // A long text survives a save whole.
  Prefs::Open(file_);
  const std::string big(8 << 20, 'q');
  Prefs::SetString("big", big);
  Prefs::SetInt("Coins", 5);
  ASSERT_TRUE(Prefs::Save());
  Prefs::Open(file_);
  EXPECT_EQ(Prefs::GetString("big"), big);

  // Nesting deep enough to overflow a reader that recursed per level: the entry is dropped with
  // one line, the rest is kept; at the top it is an unreadable store, set aside.
  const std::string deep = std::string(200000, '[') + std::string(200000, ']');
  Prefs::Close();
  WriteAll(file_, "{\"Coins\": 7, \"deep\": " + deep + ", \"Unknown key\": \"kept\"}");
  {
    LogCapture log;
    Prefs::Open(file_);
    EXPECT_EQ(Prefs::GetInt("Coins"), 7);
    EXPECT_EQ(Prefs::GetString("Unknown key"), "kept");
    EXPECT_FALSE(Prefs::HasKey("deep"));
    EXPECT_EQ(log.Lines().size(), 1u);
  }
  Prefs::Close();
  WriteAll(file_, deep);
  {
    LogCapture log;
    Prefs::Open(file_);
    EXPECT_FALSE(Prefs::HasKey("Coins"));
    EXPECT_EQ(BrokenCopies(), 1);
    EXPECT_EQ(log.Lines().size(), 1u);
  }
}

}  // namespace
}  // namespace qv
