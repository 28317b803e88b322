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

}  // namespace
