#include "app/Arguments.h"

#include <gtest/gtest.h>

namespace {

TEST(ArgumentsConfig, EachConfigOptionIsAKeyAndItsValue) {
  Arguments a = Arguments::Parse({"--config", "ads.videoSeconds=2", "--config", "time.url=http://x/a=b",
                                  "--config", "ads.gameId=", "--local-ads"});
  ASSERT_EQ(a.error, "");
  using Pair = std::pair<std::string, std::string>;
  EXPECT_EQ(a.config, (std::vector<Pair>{{"ads.videoSeconds", "2"}, {"time.url", "http://x/a=b"}, {"ads.gameId", ""}}));
  EXPECT_TRUE(a.localAds);
}

TEST(ArgumentsConfig, AConfigOptionWithoutKeyOrValueIsAnError) {
  for (const char* bad : {"novalue", "=2"}) {
    SCOPED_TRACE(bad);
    EXPECT_NE(Arguments::Parse({"--config", bad}).error.find("--config needs key=value"), std::string::npos);
  }
  EXPECT_EQ(Arguments::Parse({"--config"}).error, "--config needs a value");
}

// A frame time below a millisecond makes a run of any length take more frames than anyone waits for.
TEST(ArgumentsFrameTime, OnlyAMillisecondToASecondIsAFrameTime) {
  const std::pair<const char*, bool> cases[] = {
      {"0.001", true}, {"1", true}, {"0.0166", true}, {"0.0009", false}, {"1e-30", false}, {"0", false}, {"1.5", false},
  };
  for (const auto& [value, valid] : cases) {
    SCOPED_TRACE(value);
    const Arguments a = Arguments::Parse({"--frame-time", value});
    EXPECT_EQ(a.error.empty(), valid) << a.error;
    if (!valid) {
      EXPECT_NE(a.error.find("at least 0.001 and at most 1 second"), std::string::npos) << a.error;
    }
  }
}

}  // namespace
