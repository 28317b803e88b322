#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/Replay.h"

// Replay files with numbers out of range, kept in tests/data/fuzz/replay/ for the replay fuzzer
// (fuzz/replay.cpp): each is refused with a message before any number is converted.
namespace {

namespace fs = std::filesystem;

TEST(ReplayFindingsTest, EachFoundFileIsRefusedWithAMessage) {
  int files = 0;
  for (const auto& finding : fs::directory_iterator(fs::path(QV_TESTS_DIR) / "data" / "fuzz" / "replay")) {
    SCOPED_TRACE(finding.path().filename().string());
    ++files;
    std::string error;
    EXPECT_FALSE(Replay::Read(finding.path().string(), error));
    EXPECT_NE(error.find("the replay "), std::string::npos) << error;
  }
  EXPECT_GT(files, 0) << "the findings folder is missing";
}

}  // namespace
