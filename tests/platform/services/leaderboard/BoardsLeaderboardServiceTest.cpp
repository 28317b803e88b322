#include "platform/services/leaderboard/BoardsLeaderboardService.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>

#include "platform/content/Content.h"
#include "platform/core/Transform.h"
#include "platform/prefs/ReplaceFile.h"
#include "platform/services/Config.h"
#include "platform/services/http/HttpClient.h"
#include "platform/services/http/HttpScript.h"
#include "platform/services/leaderboard/LeaderboardScreen.h"
#include "platform/ui/Label.h"
#include "support/BoardServerProcess.h"
#include "support/EngineTest.h"
#include "support/FileText.h"
#include "support/RealTimeSteps.h"

using namespace qv;
using json = nlohmann::json;
namespace fs = std::filesystem;

namespace {

// The recorded level-1 run: won with 10 800 points and 40 coins picked up.
FinishedRun Level1Run() {
  return {1, true, 10800, 40, 0, FileText(std::string(QV_TESTS_DIR) + "/data/replays/level1.json")};
}

class BoardsLeaderboardServiceTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    fs::remove_all(root_);
    fs::create_directories(root_);
  }
  void TearDown() override {
    HttpService::Install(std::make_unique<HttpClient>());
    EngineTest::TearDown();
    Config::Reset();
    fs::remove_all(root_);
  }

  std::string Folder() const { return (root_ / "game").string() + "/"; }
  std::string ServerData() const { return (root_ / "server").string(); }

  // The reply to a GET of `url`, once `until` holds for it (a run is verified a moment after it is
  // taken). Asked once a second, well within the server's rate for an address.
  static json GetWhen(const std::string& url, const std::function<bool(const json&)>& until) {
    json reply;
    for (int i = 0; i < 120; ++i) {
      auto request = HttpService::Get().Fetch(url);
      StepUntil([&] { return request->done(); });
      reply = json::parse(request->body(), nullptr, false);
      if (request->ok() && until(reply)) break;
      std::this_thread::sleep_for(std::chrono::seconds(1));
    }
    return reply;
  }

  // The player's value on each board the server ranks it on.
  static json Values(const std::string& server, const std::string& player, size_t boards) {
    const json reply = GetWhen(server + "/v1/players/" + player + "/ranks",
                               [&](const json& r) { return r.contains("ranks") && r["ranks"].size() == boards; });
    json values = json::object();
    for (const json& rank : reply.value("ranks", json::array())) values[rank.value("board", "")] = rank.value("value", 0);
    return values;
  }

  const fs::path root_ = fs::temp_directory_path() / ("boards-client-" + std::to_string(::getpid()));
};

TEST_F(BoardsLeaderboardServiceTest, AWonLevelOneRunRegistersOnceAndReachesEveryGlobalBoard) {
  BoardServerProcess server(ServerData());
  ASSERT_FALSE(server.url().empty()) << "the board server did not start";
  BoardsLeaderboardService boards(server.url(), Folder());
  boards.Activate();
  boards.SubmitRun(Level1Run());
  ASSERT_TRUE(StepUntil([&] { return boards.queued() == 0 && boards.idle(); }, 30));
  ASSERT_FALSE(boards.player().empty());

  const json values = Values(server.url(), boards.player(), 3);
  EXPECT_EQ(values, json({{"quorvex_best_score", 10800}, {"quorvex_levels_completed", 1}, {"quorvex_total_coins", 40}}));

  // The token is the player's secret: only its owner may read the file that keeps it.
  struct stat info{};
  ASSERT_EQ(stat((Folder() + BoardsLeaderboardService::kPlayerFile).c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);

  // A later game plays as the same player.
  BoardsLeaderboardService later(server.url(), Folder());
  later.Activate();
  later.SubmitRun(Level1Run());
  ASSERT_TRUE(StepUntil([&] { return later.queued() == 0 && later.idle(); }, 30));
  EXPECT_EQ(later.player(), boards.player());
}

TEST_F(BoardsLeaderboardServiceTest, RunsPlayedOfflineWaitOverARestartAndAreSentOnce) {
  {
    BoardsLeaderboardService offline("http://127.0.0.1:1", Folder());
    offline.Activate();
    offline.SubmitRun(Level1Run());
    ASSERT_TRUE(StepUntil([&] { return offline.idle(); }));
    EXPECT_EQ(offline.queued(), 3u);
  }
  BoardServerProcess server(ServerData());
  ASSERT_FALSE(server.url().empty()) << "the board server did not start";
  std::string player;
  {
    BoardsLeaderboardService restarted(server.url(), Folder());
    EXPECT_EQ(restarted.queued(), 0u) << "nothing is read before the service is used";
    restarted.Activate();
    EXPECT_EQ(restarted.queued(), 3u);
    ASSERT_TRUE(StepUntil([&] { return restarted.queued() == 0 && restarted.idle(); }, 30));
    player = restarted.player();
  }
  BoardsLeaderboardService again(server.url(), Folder());
  again.Activate();
  EXPECT_EQ(again.queued(), 0u);
  EXPECT_TRUE(again.idle()) << "nothing is left to send";
  // The coins board adds up every run it takes: 40 means the run counted once.
  EXPECT_EQ(Values(server.url(), player, 3).value("quorvex_total_coins", 0), 40);
}

// What the server answers a submission decides whether the run waits for another try.
TEST_F(BoardsLeaderboardServiceTest, OnlyARunTheServerCanTakeLaterStaysQueued) {
  const struct {
    int status;  // 0: no reply
    bool stays;
  } cases[] = {{202, false}, {409, false}, {422, false}, {400, false}, {429, true}, {503, true}, {500, true}, {0, true}};
  const std::string content(64, 'c');
  const std::string player = json{{"player", std::string(16, 'a')}, {"token", std::string(64, 'b')}}.dump();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.status);
    fs::remove_all(Folder());
    HttpService::Install(std::make_unique<HttpScript>());
    HttpScript& http = *HttpScript::Installed();
    BoardsLeaderboardService boards("http://boards.test/", Folder());
    boards.SubmitRun({0, false, 500, 3, 2, R"({"scene": "Endless"})"});
    ASSERT_EQ(boards.queued(), 2u) << "a lost endless run: the score and coins boards";
    ASSERT_TRUE(http.Answer(200, json{{"content", content}}.dump()));
    ASSERT_TRUE(http.Answer(201, player));
    EXPECT_EQ(http.lastUrl(), "http://boards.test/v1/runs");
    EXPECT_EQ(http.lastPost().token, std::string(64, 'b'));
    const json sent = json::parse(http.lastPost().body);
    EXPECT_EQ(sent["content"], content);
    EXPECT_EQ(sent["claim"], json({{"won", false}, {"score", 500}, {"coins", 3}, {"wave", 2}}));
    c.status ? http.Answer(c.status, "{}") : http.Fail("no reply");
    EXPECT_EQ(boards.queued(), c.stays ? 2u : 1u);
    EXPECT_EQ(http.waiting(), c.stays ? 0u : 1u) << "the next run goes at once after a taken one";
  }
}

TEST_F(BoardsLeaderboardServiceTest, AServerThatForgotThePlayerGetsANewOneAndTheRun) {
  HttpService::Install(std::make_unique<HttpScript>());
  HttpScript& http = *HttpScript::Installed();
  BoardsLeaderboardService boards("http://boards.test", Folder());
  boards.SubmitRun({0, false, 500, 0, 1, R"({"scene": "Endless"})"});
  http.Answer(200, json{{"content", std::string(64, 'c')}}.dump());
  http.Answer(201, json{{"player", std::string(16, 'a')}, {"token", std::string(64, 'b')}}.dump());
  http.Answer(401, "{}");
  http.Answer(201, json{{"player", std::string(16, 'd')}, {"token", std::string(64, 'e')}}.dump());
  EXPECT_EQ(json::parse(http.lastPost().body)["player"], std::string(16, 'd'));
  EXPECT_EQ(boards.queued(), 2u);
}

TEST_F(BoardsLeaderboardServiceTest, AFullQueueKeepsWhatItHoldsAndTakesNoMore) {
  HttpService::Install(std::make_unique<HttpScript>());
  BoardsLeaderboardService boards("http://boards.test", Folder());
  const FinishedRun lost{0, false, 1, 0, 0, R"({"scene": "Endless"})"};
  for (size_t i = 0; i < BoardsLeaderboardService::kMaxQueuedRuns; ++i) boards.SubmitRun(lost);
  EXPECT_EQ(boards.queued(), BoardsLeaderboardService::kMaxQueuedRuns);
  BoardsLeaderboardService restarted("http://boards.test", Folder());
  restarted.Activate();
  EXPECT_EQ(restarted.queued(), BoardsLeaderboardService::kMaxQueuedRuns);
}

TEST_F(BoardsLeaderboardServiceTest, TheScreenAddsThePlayersPlaceOnEachGlobalBoard) {
  InstallContentLoader();
  Config::Override("leaderboards.titles.quorvex_best_score", "Best score");
  HttpService::Install(std::make_unique<HttpScript>());
  HttpScript& http = *HttpScript::Installed();
  std::string error;
  ASSERT_TRUE(ReplaceFile(Folder() + BoardsLeaderboardService::kPlayerFile,
                          json{{"player", std::string(16, 'a')}, {"token", std::string(64, 'b')}}.dump(), error));
  BoardsLeaderboardService boards("http://boards.test", Folder());
  boards.Activate();
  boards.SignIn(nullptr);
  boards.ReportScore(1200, "quorvex_best_score", nullptr);
  boards.ShowLeaderboards();
  EXPECT_EQ(http.lastUrl(), "http://boards.test/v1/players/" + std::string(16, 'a') + "/ranks");
  http.Answer(200, R"({"player": "aaaaaaaaaaaaaaaa", "ranks": [{"board": "quorvex_best_score", "rank": 3, "value": 10800}]})");
  Engine::Step(1 / 60.f);

  LeaderboardScreen* screen = LeaderboardScreen::Shown();
  ASSERT_NE(screen, nullptr);
  std::vector<std::pair<std::string, std::string>> shown;
  Transform* board = screen->row->transform()->parent();
  for (int i = 0; i < board->childCount(); ++i) {
    GameObject* row = board->GetChild(i)->gameObject();
    if (!row->name().starts_with("Row") || !row->activeSelf()) continue;
    shown.emplace_back(row->transform()->Find("Title")->gameObject()->GetComponent<Label>()->text(),
                       row->transform()->Find("Score")->gameObject()->GetComponent<Label>()->text());
  }
  EXPECT_EQ(shown, (std::vector<std::pair<std::string, std::string>>{{"Best score", "1200"},
                                                                     {"Best score, world #3", "10800"}}));
}

}  // namespace
