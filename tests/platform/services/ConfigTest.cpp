/*
 * Writes small JSON files and checks what Config answers from them through dotted keys, with
 * fallbacks for what is absent. Load returns an empty text on success and otherwise the error
 * message. Config's state is static and overrides survive a further Load, so each test ends with a
 * Reset to keep its values out of the next.
 */
#include "platform/services/Config.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace qv {
namespace {

namespace fs = std::filesystem;

class ConfigTest : public ::testing::Test {
 protected:
  void TearDown() override {
    Config::Reset();
    fs::remove(file_);
  }
  std::string Load(const std::string& text) {
    std::ofstream(file_) << text;
    return Config::Load(file_);
  }

  fs::path file_ = fs::temp_directory_path() / ("config-" + std::to_string(::getpid()) + ".json");
};

TEST_F(ConfigTest, KeysWalkNestedObjectsAndOverridesWin) {
  ASSERT_EQ(Load(R"({"ads": {"gameId": "g1", "videoSeconds": 5, "fillRate": "0.5",
                     "placements": {"video": {}, "rewardedVideo": {}}},
                     "time": {"url": "http://127.0.0.1:8123/time"}})"),
            "");
  EXPECT_EQ(Config::Text("ads.gameId"), "g1");
  EXPECT_EQ(Config::Text("time.url"), "http://127.0.0.1:8123/time");
  EXPECT_EQ(Config::Number("ads.videoSeconds"), 5);
  // Numbers and texts convert both ways: 5 reads as "5" here, and the quoted "0.5" below reads as
  // 0.5.
  EXPECT_EQ(Config::Text("ads.videoSeconds"), "5");
  EXPECT_EQ(Config::Number("ads.fillRate"), 0.5);
  EXPECT_EQ(Config::Text("ads.missing", "fallback"), "fallback");
  // The path tries to go on through gameId, which is a text and not an object, so the fallback is
  // returned.
  EXPECT_EQ(Config::Number("ads.gameId.deeper", 7), 7);
  EXPECT_EQ(Config::Text("ads"), "") << "an object is not a text";
  // The names come back sorted, not in the file's order, where video stands first.
  EXPECT_EQ(Config::Keys("ads.placements"), (std::vector<std::string>{"rewardedVideo", "video"}));

  Config::Override("ads.videoSeconds", "2.5");
  Config::Override("ads.loadSeconds", "soon");
  Config::Override("brand.new", "x");
  EXPECT_EQ(Config::Number("ads.videoSeconds"), 2.5);
  EXPECT_EQ(Config::Number("ads.loadSeconds", 1.5), 1.5) << "a text that is no number";
  EXPECT_EQ(Config::Text("brand.new"), "x");
  Load(R"({"ads": {"videoSeconds": 9}})");
  EXPECT_EQ(Config::Number("ads.videoSeconds"), 2.5) << "overrides outlast a new read";
}

TEST_F(ConfigTest, ABadFileIsAClearErrorAndLeavesTheDefaults) {
  struct Case {
    const char* text;
    const char* says;
  };
  // Column 25 is the closing brace after the trailing comma, counted from 1: the comma itself is
  // the 24th character.
  const Case cases[] = {
      {"{\"ads\": {\"gameId\": \"g1\",}\n}", "line 1, column 25"},
      {"[1, 2]", "must be one JSON object"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::string error = Load(c.text);
    EXPECT_NE(error.find(file_.string()), std::string::npos) << error;
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
    // In the first text gameId stands before the mistake, yet the fallback is returned: nothing is
    // kept from a file that fails part way.
    EXPECT_EQ(Config::Text("ads.gameId", "none"), "none");
  }
  const std::string missing = Config::Load(file_.string() + ".absent");
  EXPECT_NE(missing.find("cannot read"), std::string::npos) << missing;
}

}  // namespace
}  // namespace qv
