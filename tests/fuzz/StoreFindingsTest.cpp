#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/core/Log.h"
#include "platform/prefs/Prefs.h"

// Store files the fuzzer (fuzz/store.cpp) found faults with, kept in tests/data/fuzz/store/: each
// must be set aside with one line, the game going on from defaults and saving again.
namespace qv {
namespace {

namespace fs = std::filesystem;

TEST(StoreFindingsTest, EachFoundFileIsSetAsideAndTheGameGoesOn) {
  const fs::path findings = fs::path(QV_TESTS_DIR) / "data" / "fuzz" / "store";
  const fs::path dir = fs::temp_directory_path() / ("qv-store-findings-" + std::to_string(getpid()));
  int files = 0;
  for (const auto& finding : fs::directory_iterator(findings)) {
    SCOPED_TRACE(finding.path().filename().string());
    ++files;
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path file = dir / "prefs.json";
    fs::copy_file(finding.path(), file);

    LogCapture log;
    Prefs::Open(file.string());
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_FALSE(fs::exists(file)) << "set aside";
    Prefs::SetInt("Coins", 3);
    EXPECT_TRUE(Prefs::Save());
    Prefs::Open(file.string());
    EXPECT_EQ(Prefs::GetInt("Coins"), 3);
    Prefs::Close();
  }
  fs::remove_all(dir);
  EXPECT_GT(files, 0) << "the findings folder is missing";
}

}  // namespace
}  // namespace qv
