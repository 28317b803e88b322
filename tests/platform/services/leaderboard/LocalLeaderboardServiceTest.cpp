#include "platform/services/leaderboard/LocalLeaderboardService.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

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
using nlohmann::json;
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
    int kept = 0;
    for (const auto& entry : fs::directory_iterator(folder_))
      kept += entry.path().filename().string().starts_with("leaderboards.json.broken-");
    EXPECT_EQ(kept, 1);

    EXPECT_TRUE(Post(service, 5, "best"));
    LocalLeaderboardService later(File());
    EXPECT_EQ(Read(later), (Boards{{"best", 5}}));
  }
}

TEST_F(LocalLeaderboardServiceTest, APlayerNameThatIsNotUtf8IsSavedWithItsBadBytesReplaced) {
  struct Case {
    const char* name;
    const char* user;    // $USER
    const char* config;  // leaderboards.player; null: not set
    const char* saved;
  };
  const Case cases[] = {
      {"a Latin-1 login name", "J\xf6rg", nullptr, "J\uFFFDrg"},
      {"a byte 0xFF on the command line", "someone", "\xff", "\uFFFD"},
      {"a character cut short", "someone", "Ren\xc3", "Ren\uFFFD"},
      {"valid UTF-8 kept as it is", "J\xc3\xb6rg", nullptr, "J\u00F6rg"},
  };
  const char* user = std::getenv("USER");
  const std::string oldUser = user ? user : "";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(folder_);
    Config::Reset();
    setenv("USER", c.user, 1);
    if (c.config) Config::Override("leaderboards.player", c.config);
    LocalLeaderboardService service(File());
    service.SignIn(nullptr);
    EXPECT_TRUE(Post(service, 10, "best"));
    std::ifstream in(File());
    const json file = json::parse(in, nullptr, false);
    ASSERT_TRUE(file.is_object());
    EXPECT_EQ(file["player"], json::parse(std::string("\"") + c.saved + "\""));
    EXPECT_EQ(file["boards"][0]["best"], 10);
  }
  user ? setenv("USER", oldUser.c_str(), 1) : unsetenv("USER");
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
