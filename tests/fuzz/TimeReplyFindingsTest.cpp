/*
 * Feeds each stored reply to a fresh TimeManager as the body of a 200 answer and expects the time
 * to stay invalid with exactly one log line. Engine and HTTP service are shared by the process, so
 * each round resets the one and replaces the other before the manager is created.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/services/Services.h"
#include "platform/services/http/HttpScript.h"
#include "rewards/TimeManager.h"

// Time replies the fuzzer (fuzz/time_reply.cpp) found faults with, kept in tests/data/fuzz/time_reply/:
// each must fail the check with one line.
namespace {

namespace fs = std::filesystem;

TEST(TimeReplyFindingsTest, EachFoundReplyFailsTheCheckWithOneLine) {
  const fs::path findings = fs::path(QV_TESTS_DIR) / "data" / "fuzz" / "time_reply";
  int files = 0;
  for (const auto& finding : fs::directory_iterator(findings)) {
    SCOPED_TRACE(finding.path().filename().string());
    ++files;
    std::ifstream in(finding.path(), std::ios::binary);
    std::ostringstream body;
    body << in.rdbuf();

    qv::Engine::Reset();
    qv::HttpService::Install(std::make_unique<qv::HttpScript>());
    auto* manager = qv::GameObject::Create("TimeManager")->AddComponent<TimeManager>();
    qv::Engine::Step(1.0f / 60);  // its start-up request
    // Opened after the start-up step, so the count below covers the handling of the reply alone.
    qv::LogCapture log;
    ASSERT_TRUE(qv::HttpScript::Installed()->Answer(200, body.str()));
    qv::Engine::Step(1.0f / 60);
    EXPECT_FALSE(manager->timeIsValid());
    EXPECT_EQ(log.Lines().size(), 1u);
  }
  qv::Engine::Reset();
  // Puts the usual services back in place of the loop's own HttpScript.
  qv::InstallScriptedServices();
  EXPECT_GT(files, 0) << "the findings folder is missing";
}

}  // namespace
