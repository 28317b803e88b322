#include "platform/services/leaderboard/LocalLeaderboardService.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/content/Content.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/services/Config.h"
#include "platform/services/leaderboard/LeaderboardScreen.h"
#include "platform/ui/Button.h"
#include "support/EngineTest.h"

namespace qv {
namespace {

namespace fs = std::filesystem;
using Boards = std::vector<std::pair<std::string, std::int64_t>>;

class LocalLeaderboardServiceTest : public EngineTest {
 protected:
  void SetUp() override {
    fs::remove_all(folder_);
    EngineTest::SetUp();
  }
  void TearDown() override {
    EngineTest::TearDown();
    Config::Reset();
    fs::remove_all(folder_);
  }

  std::string File() const { return (folder_ / "leaderboards.json").string(); }
  void WriteFile(const std::string& bytes) const {
    fs::create_directories(folder_);
    std::ofstream(File(), std::ios::binary) << bytes;
  }
  static Boards Read(LocalLeaderboardService& service) {
    Boards boards;
    for (const auto& b : service.boards()) boards.emplace_back(b.id, b.best);
    return boards;
  }
  static bool Post(LocalLeaderboardService& service, std::int64_t score, const std::string& board) {
    bool result = false;
    service.ReportScore(score, board, [&](bool ok) { result = ok; });
    return result;
  }

  fs::path folder_ = fs::temp_directory_path() / ("leaderboards-" + std::to_string(::getpid()));
};

TEST_F(LocalLeaderboardServiceTest, EachBoardKeepsItsBestScoreInTheFileAcrossRuns) {
  {
    LocalLeaderboardService service(File());
    EXPECT_FALSE(Post(service, 10, "best"));  // not signed in yet
    EXPECT_FALSE(fs::exists(File()));
    service.SignIn(nullptr);
    EXPECT_TRUE(Post(service, 10, "best"));
    EXPECT_TRUE(Post(service, 0, "levels"));
    EXPECT_TRUE(Post(service, 3, "best"));
    EXPECT_TRUE(Post(service, 8000000000, "coins"));
  }
  LocalLeaderboardService later(File());
  EXPECT_EQ(Read(later), (Boards{{"best", 10}, {"levels", 0}, {"coins", 8000000000}}));
  EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 1);  // no temporary file left
}

TEST_F(LocalLeaderboardServiceTest, AnUnreadableFileIsKeptAsideAndTheBoardsStartAgain) {
  const std::vector<std::string> files = {"{not json", "[1, 2]", R"({"boards": 5})", std::string("\xff\xfe\0\x01", 4), ""};
  for (const std::string& bytes : files) {
    SCOPED_TRACE(bytes);
    fs::remove_all(folder_);
    WriteFile(bytes);
    LogCapture log;
    LocalLeaderboardService service(File());
    service.SignIn(nullptr);
    EXPECT_TRUE(Read(service).empty());
    EXPECT_TRUE(log.Contains("Leaderboards: could not read " + File()));
    EXPECT_TRUE(fs::exists(File() + ".broken"));

    EXPECT_TRUE(Post(service, 5, "best"));
    LocalLeaderboardService later(File());
    EXPECT_EQ(Read(later), (Boards{{"best", 5}}));
  }
}

TEST_F(LocalLeaderboardServiceTest, BadEntriesAreSkippedAndTheRestKept) {
  WriteFile(R"({"boards": [{"id": "best", "best": 3}, {"id": 5}, {"best": "x"}, "y", {"id": "coins", "best": 2.5}]})");
  LogCapture log;
  LocalLeaderboardService service(File());
  EXPECT_EQ(Read(service), (Boards{{"best", 3}}));
  EXPECT_TRUE(log.Contains("Leaderboards: ignored 4 bad entries of " + File()));
}

TEST_F(LocalLeaderboardServiceTest, TheScreenListsEveryBoardAndCloses) {
  InstallContentLoader();
  Config::Override("leaderboards.titles.best", "Best score");
  LocalLeaderboardService service(File());
  service.SignIn(nullptr);
  Post(service, 1200, "best");
  Post(service, 4, "levels");
  service.ShowLeaderboards();
  service.ShowLeaderboards();  // the screen on show is brought up to date, not doubled
  Engine::Step(1 / 60.f);

  LeaderboardScreen* screen = LeaderboardScreen::Open();
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->player->text(), service.playerName());
  Boards shown;
  Transform* board = screen->row->transform()->parent();
  for (int i = 0; i < board->childCount(); ++i) {
    GameObject* row = board->GetChild(i)->gameObject();
    if (!row->name().starts_with("Row") || !row->activeSelf()) continue;
    shown.emplace_back(row->transform()->Find("Title")->gameObject()->GetComponent<Label>()->text(),
                       std::stoll(row->transform()->Find("Score")->gameObject()->GetComponent<Label>()->text()));
  }
  EXPECT_EQ(shown, (Boards{{"Best score", 1200}, {"levels", 4}}));
  EXPECT_FALSE(screen->row->activeSelf());
  EXPECT_TRUE(GameObject::Find("panel_leaderboard/Board/Row2"));

  Ref<GameObject> shownScreen = screen->gameObject();
  ASSERT_TRUE(screen->transform()->Find("Board/Close")->gameObject()->GetComponent<Button>()->Press());
  Engine::Step(1 / 60.f);
  EXPECT_FALSE(shownScreen);
  EXPECT_EQ(FindObjectOfType<LeaderboardScreen>(), nullptr);
}

}  // namespace
}  // namespace qv
