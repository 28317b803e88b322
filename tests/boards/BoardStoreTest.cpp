#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "boards/SqliteBoardStore.h"

namespace {

namespace fs = std::filesystem;
using namespace boards;

class BoardStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  RunSubmission Submission(const std::string& player, const std::string& board, const std::string& replay = "{}") {
    return {player, board, "Level1", {true, 100, 5, 0}, replay, "hash-of-" + replay};
  }

  // Accepts a run of `value` on the board for the player.
  void Score(SqliteBoardStore& store, const std::string& player, const std::string& board, std::int64_t value, Keep keep) {
    store.AddRun(Submission(player, board, std::to_string(value) + player), RunState::Queued, "");
    const std::optional<boards::Run> run = store.TakeQueued();
    ASSERT_TRUE(run);
    store.Accept(*run, value, keep);
  }

  fs::path dir_ = fs::temp_directory_path() / ("board-store-test-" + std::to_string(::getpid()));
  std::string path_ = (dir_ / "boards.sqlite").string();
};

TEST_F(BoardStoreTest, ANewFileIsMigratedOnceAndKeepsItsDataWhenOpenedAgain) {
  {
    SqliteBoardStore store(path_);
    EXPECT_EQ(store.SchemaVersion(), SqliteBoardStore::LatestSchema());
    store.AddPlayer("p1", "hash1");
  }
  SqliteBoardStore again(path_);
  EXPECT_EQ(again.SchemaVersion(), SqliteBoardStore::LatestSchema());
  EXPECT_EQ(again.TokenHash("p1"), "hash1");
  EXPECT_EQ(again.TokenHash("p2"), std::nullopt);

  // Each migration is written down once.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path_.c_str(), &db), SQLITE_OK);
  sqlite3_stmt* count = nullptr;
  sqlite3_prepare_v2(db, "SELECT COUNT(*), (SELECT journal_mode FROM pragma_journal_mode) FROM schema_version", -1, &count, nullptr);
  ASSERT_EQ(sqlite3_step(count), SQLITE_ROW);
  EXPECT_EQ(sqlite3_column_int(count, 0), SqliteBoardStore::LatestSchema());
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(count, 1)), "wal");
  sqlite3_finalize(count);
  sqlite3_close(db);
}

TEST_F(BoardStoreTest, ADatabaseOfANewerSchemaOrNoDatabaseAtAllIsRefusedWithTheReason) {
  { SqliteBoardStore store(path_); }
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path_.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, "INSERT INTO schema_version VALUES (99, 0)", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);
  try {
    SqliteBoardStore newer(path_);
    FAIL() << "a newer schema was opened";
  } catch (const StoreError& e) {
    EXPECT_NE(std::string(e.what()).find("has schema version 99; this server knows versions up to"), std::string::npos) << e.what();
  }

  fs::remove(path_);
  fs::create_directories(path_);  // a folder where the file should be
  EXPECT_THROW(SqliteBoardStore{path_}, StoreError);
}

TEST_F(BoardStoreTest, TheQueueHandsOutEachRunOnceAndAReopenedStoreQueuesWhatWasBeingVerified) {
  std::int64_t first = 0;
  {
    SqliteBoardStore store(path_);
    store.AddPlayer("p1", "h");
    first = store.AddRun(Submission("p1", "b", "one"), RunState::Queued, "").value();
    store.AddRun(Submission("p1", "b", "two"), RunState::Queued, "");
    store.AddRun(Submission("p1", "b", "bad"), RunState::Refused, "the replay is not a replay file");
    EXPECT_EQ(store.QueuedRuns(), 2);
    // One replay is one run on a board, however often it is sent; a refused one may be sent again.
    EXPECT_FALSE(store.AddRun(Submission("p2", "b", "one"), RunState::Queued, ""));
    EXPECT_TRUE(store.AddRun(Submission("p1", "other", "one"), RunState::Queued, ""));
    EXPECT_TRUE(store.AddRun(Submission("p1", "b", "bad"), RunState::Refused, "the replay is not a replay file"));
    EXPECT_EQ(store.QueuedRuns(), 3);
    const std::optional<boards::Run> taken = store.TakeQueued();
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->id, first);
    EXPECT_EQ(taken->state, RunState::Verifying);
    EXPECT_EQ(taken->submission.replay, "one");
    EXPECT_EQ(taken->submission.claim, (Claim{true, 100, 5, 0}));
    // The server is killed here, with the first run being verified.
  }
  SqliteBoardStore store(path_);
  EXPECT_EQ(store.Requeue(), 1);
  std::optional<boards::Run> run = store.TakeQueued();
  ASSERT_TRUE(run);
  EXPECT_EQ(run->id, first);
  store.PutBack(*run);  // the verifier could not be run: it waits for another try
  run = store.TakeQueued();
  ASSERT_TRUE(run);
  EXPECT_EQ(run->id, first);
  store.Refuse(*run, "the run ended with score 1, not the claimed 100");
  const std::optional<boards::Run> second = store.TakeQueued();
  ASSERT_TRUE(second);
  EXPECT_EQ(second->submission.replay, "two");
  ASSERT_TRUE(store.TakeQueued());  // "one" on the other board
  EXPECT_FALSE(store.TakeQueued());
  const std::optional<boards::Run> refused = store.FindRun(first);
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->state, RunState::Refused);
  EXPECT_EQ(refused->reason, "the run ended with score 1, not the claimed 100");
  EXPECT_FALSE(store.FindRun(999));
}

TEST_F(BoardStoreTest, BoardsKeepTheBestOrTheSumAndRankEqualValuesByWhoReachedThemFirst) {
  SqliteBoardStore store(path_);
  for (const char* p : {"a", "b", "c", "d", "e"}) store.AddPlayer(p, "h");
  Score(store, "a", "best", 500, Keep::Best);
  Score(store, "a", "best", 300, Keep::Best);  // lower: the best stays
  Score(store, "b", "best", 700, Keep::Best);
  Score(store, "c", "best", 500, Keep::Best);  // equal to a's, reached later
  Score(store, "d", "best", 100, Keep::Best);
  Score(store, "e", "best", 50, Keep::Best);
  Score(store, "a", "sum", 10, Keep::Sum);
  Score(store, "a", "sum", 15, Keep::Sum);
  Score(store, "b", "sum", 20, Keep::Sum);

  auto players = [](const std::vector<Entry>& entries) {
    std::string text;
    for (const Entry& e : entries) text += std::to_string(e.rank) + ":" + e.player + "=" + std::to_string(e.value) + " ";
    return text;
  };
  EXPECT_EQ(players(store.Top("best", 10)), "1:b=700 2:a=500 3:c=500 4:d=100 5:e=50 ");
  EXPECT_EQ(players(store.Top("best", 2)), "1:b=700 2:a=500 ");
  EXPECT_EQ(players(store.Top("sum", 10)), "1:a=25 2:b=20 ");
  EXPECT_EQ(players(store.Around("best", "c", 1)), "2:a=500 3:c=500 4:d=100 ");
  EXPECT_EQ(players(store.Around("best", "b", 2)), "1:b=700 2:a=500 3:c=500 ");
  EXPECT_EQ(players(store.Around("best", "e", 0)), "5:e=50 ");
  EXPECT_TRUE(store.Around("sum", "c", 3).empty());
  EXPECT_TRUE(store.Top("nobody's", 10).empty());

  const std::vector<Rank> ranks = store.RanksOf("a");
  ASSERT_EQ(ranks.size(), 2u);
  EXPECT_EQ(ranks[0].board, "best");
  EXPECT_EQ(ranks[0].rank, 2);
  EXPECT_EQ(ranks[0].value, 500);
  EXPECT_EQ(ranks[1].board, "sum");
  EXPECT_EQ(ranks[1].rank, 1);
  EXPECT_EQ(ranks[1].value, 25);
}

TEST_F(BoardStoreTest, TextThatLooksLikeSqlIsKeptAsText) {
  SqliteBoardStore store(path_);
  const std::string player = "p'); DROP TABLE runs; --";
  store.AddPlayer(player, "h");
  const std::int64_t id = store.AddRun(Submission(player, "b\" OR 1=1 --", "x'y"), RunState::Queued, "").value();
  const std::optional<boards::Run> run = store.FindRun(id);
  ASSERT_TRUE(run);
  EXPECT_EQ(run->submission.player, player);
  EXPECT_EQ(run->submission.board, "b\" OR 1=1 --");
  EXPECT_EQ(run->submission.replay, "x'y");
  EXPECT_EQ(store.QueuedRuns(), 1);
}

}  // namespace
