/*
 * Checks how the data folder is chosen from an override and the environment, and how paths inside
 * it are shortened for display. Both the environment and the override belong to the whole process,
 * so each case sets all of them and the old values are put back afterwards.
 */
#include "platform/prefs/DataFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace qv {
namespace {

// Sets or, given null, unsets a variable for the life of the object, then restores what was there.
// The name is kept as a bare pointer and must outlive the object.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    const char* old = std::getenv(name);
    // Tells a variable that was unset from one that was empty, so each is restored as it was. The
    // old text is copied before Set, which may invalidate the pointer from getenv.
    hadOld_ = old != nullptr;
    if (hadOld_) old_ = old;
    Set(value);
  }
  ~ScopedEnv() { Set(hadOld_ ? old_.c_str() : nullptr); }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  void Set(const char* value) {
    if (value) {
      setenv(name_, value, 1);
    } else {
      unsetenv(name_);
    }
  }

  const char* name_;
  bool hadOld_;
  std::string old_;
};

TEST(DataFolderTest, ChoosesTheFolderByPrecedence) {
  struct Case {
    const char* override;
    const char* quorvexDir;
    const char* xdg;
    const char* home;
    std::string expected;
  };
  // Override, own variable, XDG_DATA_HOME, then HOME. Empty values are passed over, as is a
  // relative XDG path, and the result ends in one slash.
  const Case cases[] = {
      {nullptr, nullptr, nullptr, "/home/pat", "/home/pat/.local/share/quorvex/"},
      {nullptr, nullptr, nullptr, "/home/pat/", "/home/pat/.local/share/quorvex/"},
      {nullptr, nullptr, "/xdg/data", "/home/pat", "/xdg/data/quorvex/"},
      {nullptr, nullptr, "", "/home/pat", "/home/pat/.local/share/quorvex/"},
      {nullptr, nullptr, "relative/data", "/home/pat", "/home/pat/.local/share/quorvex/"},
      {nullptr, "/ci/run", "/xdg/data", "/home/pat", "/ci/run/"},
      {nullptr, "/ci/run/", nullptr, "/home/pat", "/ci/run/"},
      {"/chosen", "/ci/run", "/xdg/data", "/home/pat", "/chosen/"},
      {"", "/ci/run", nullptr, "/home/pat", "/ci/run/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    ScopedEnv quorvexDir("QUORVEX_DATA_DIR", c.quorvexDir);
    ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
    ScopedEnv home("HOME", c.home);
    SetDataFolder(c.override ? c.override : "");
    EXPECT_EQ(DataFolder(), c.expected);
  }
  // An empty override means none; left set, it would reach later tests.
  SetDataFolder("");
}

TEST(DataFolderTest, ShownPathsStartAtTheDataFolderAndOthersStayWhole) {
  struct Case {
    const char* path;
    const char* folder;
    const char* shown;
  };
  // The folder must match whole path components, so quorvex2 stays whole, and a path that climbs
  // out through .. is not shortened.
  const Case cases[] = {
      {"/home/p/.local/share/quorvex/screenshot.png", "/home/p/.local/share/quorvex/", "<data>/screenshot.png"},
      {"/d/quorvex/shots/x.png", "/d/quorvex/", "<data>/shots/x.png"},
      {"/d/quorvex/x.png", "/d/quorvex", "<data>/x.png"},  // a folder given without its slash
      {"/d/quorvex//shots/./x.png", "/d/quorvex/", "<data>/shots/x.png"},
      {"/d/quorvex/", "/d/quorvex/", "<data>/"},
      {"/d/quorvex2/x.png", "/d/quorvex/", "/d/quorvex2/x.png"},  // a name that only starts alike
      {"/d/quorvex/../x.png", "/d/quorvex/", "/d/quorvex/../x.png"},
      {"/tmp/x.png", "/d/quorvex/", "/tmp/x.png"},
      {"data/x.png", "data/", "<data>/x.png"},
      {"data/x.png", "/d/quorvex/", "data/x.png"},
      {"", "/d/quorvex/", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.path) + " in " + c.folder);
    EXPECT_EQ(ShownPath(c.path, c.folder), c.shown);
  }
}

}  // namespace
}  // namespace qv
