/*
 * Stores a text with one byte that is not UTF-8, has a one-step scenario read it, and checks both
 * the printed line and the stored value.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/Scenario.h"
#include "platform/core/Engine.h"
#include "platform/prefs/Prefs.h"
#include "support/TempStore.h"

namespace {

namespace fs = std::filesystem;

// The lines a scenario prints are JSON, whatever bytes the store holds.
TEST(ScenarioOutputTest, AStoredTextThatIsNotUtf8IsPrintedWithItsBadBytesReplaced) {
  TempStore store("scenario-output");
  qv::Engine::Reset();
  qv::Prefs::SetString("name", "J\xf6rg");  // as a Latin-1 system hands it over
  const fs::path script = fs::temp_directory_path() / ("scenario-output-" + std::to_string(::getpid()) + ".json");
  std::ofstream(script) << R"([{"readString": "name"}])";
  std::ostringstream out;
  EXPECT_EQ(RunScenario(script.string(), 1 / 60.f, out), 0);
  fs::remove(script);
  qv::Engine::Reset();
  // With false as the last argument, bad text gives a discarded value instead of an exception, so
  // the check below can show the output.
  const nlohmann::json line = nlohmann::json::parse(out.str(), nullptr, false);
  ASSERT_TRUE(line.is_object()) << out.str();
  // EF BF BD is U+FFFD, the replacement character, in place of the single byte F6.
  EXPECT_EQ(line["string"], "J\xef\xbf\xbdrg");
  EXPECT_EQ(line["stored"], true);
  EXPECT_EQ(qv::Prefs::GetString("name"), "J\xf6rg") << "the stored text itself is kept";
}

}  // namespace
