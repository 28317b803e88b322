#include "platform/prefs/DataFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace qv {
namespace {

class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    const char* old = std::getenv(name);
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
  SetDataFolder("");
}

}  // namespace
}  // namespace qv
