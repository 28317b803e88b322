#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <pqxx/pqxx>
#include <set>
#include <string>
#include <thread>

#include "boards/PgBoardStore.h"
#include "boards/SqliteBoardStore.h"

namespace {

namespace fs = std::filesystem;
using namespace boards;

enum class Backend { Sqlite, Postgres };

void PrintTo(Backend backend, std::ostream* out) { *out << (backend == Backend::Sqlite ? "SQLite" : "PostgreSQL"); }

// The same tests run on either store. PostgreSQL's come from the cluster the test run starts
// (tests/boards/pg-cluster), named by QV_TEST_POSTGRES; each test gets a database of its own.
class BoardStoreTest : public ::testing::TestWithParam<Backend> {
 protected:
  void SetUp() override {
    if (GetParam() == Backend::Sqlite) {
      fs::remove_all(dir_);
      fs::create_directories(dir_);
      address_ = (dir_ / "boards.sqlite").string();
      return;
    }
    const char* optOut = std::getenv("QV_TEST_NO_POSTGRES");
    if (optOut && std::string(optOut) == "1") GTEST_SKIP() << "QV_TEST_NO_POSTGRES=1";
    const char* cluster = std::getenv("QV_TEST_POSTGRES");
    if (!cluster || !*cluster) {
      FAIL() << "QV_TEST_POSTGRES names no PostgreSQL database to test on: run the tests through ctest, which starts "
                "one, or set QV_TEST_NO_POSTGRES=1 to skip them";
    }
    cluster_ = cluster;
    database_ = "board_store_test_" + std::to_string(::getpid());
    Admin("DROP DATABASE IF EXISTS " + database_ + " WITH (FORCE)");
    Admin("CREATE DATABASE " + database_);
    address_ = WithDatabase(database_);
  }
  void TearDown() override {
    if (GetParam() == Backend::Sqlite) fs::remove_all(dir_);
    if (!database_.empty()) Admin("DROP DATABASE IF EXISTS " + database_ + " WITH (FORCE)");
  }

  std::string WithDatabase(const std::string& name) const {
    return cluster_ + (cluster_.find('?') == std::string::npos ? "?" : "&") + "dbname=" + name;
  }
  void Admin(const std::string& sql) const {
    pqxx::connection admin(cluster_);
    pqxx::nontransaction(admin).exec(sql);
  }

  std::unique_ptr<BoardStore> Open() const { return Open(address_); }
  std::unique_ptr<BoardStore> Open(const std::string& address) const {
    if (GetParam() == Backend::Sqlite) return std::make_unique<SqliteBoardStore>(address);
    return std::make_unique<PgBoardStore>(address);
  }
  int LatestSchema() const { return GetParam() == Backend::Sqlite ? SqliteBoardStore::LatestSchema() : PgBoardStore::LatestSchema(); }
  int SchemaVersion(BoardStore& store) const {
    if (GetParam() == Backend::Sqlite) return static_cast<SqliteBoardStore&>(store).SchemaVersion();
    return static_cast<PgBoardStore&>(store).SchemaVersion();
  }

  // Runs SQL on the store's database behind its back; the first column of the first row.
  std::string Sql(const std::string& sql) const {
    if (GetParam() == Backend::Postgres) {
      pqxx::connection db(address_);
      const pqxx::result r = pqxx::nontransaction(db).exec(sql);
      return r.empty() ? "" : r[0][0].c_str();
    }
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open(address_.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* s = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    std::string first;
    if (sqlite3_step(s) == SQLITE_ROW) first = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    sqlite3_finalize(s);
    sqlite3_close(db);
    return first;
  }

  RunSubmission Submission(const std::string& player, const std::string& board, const std::string& replay = "{}") {
    return {player, board, "Level1", {true, 100, 5, 0}, replay, "hash-of-" + replay};
  }

  // Accepts a run of `value` on the board for the player.
  void Score(BoardStore& store, const std::string& player, const std::string& board, std::int64_t value, Keep keep) {
    store.AddRun(Submission(player, board, std::to_string(value) + player), RunState::Queued, "");
    const std::optional<boards::Run> run = store.TakeQueued();
    ASSERT_TRUE(run);
    store.Accept(*run, value, keep);
  }

  fs::path dir_ = fs::temp_directory_path() / ("board-store-test-" + std::to_string(::getpid()));
  std::string cluster_;
  std::string database_;
  std::string address_;  // the SQLite file or the PostgreSQL address
};

TEST_P(BoardStoreTest, ANewDatabaseIsMigratedOnceAndKeepsItsDataWhenOpenedAgain) {
  {
    const std::unique_ptr<BoardStore> store = Open();
    EXPECT_EQ(SchemaVersion(*store), LatestSchema());
    store->AddPlayer("p1", "hash1");
  }
  const std::unique_ptr<BoardStore> again = Open();
  EXPECT_EQ(SchemaVersion(*again), LatestSchema());
  EXPECT_EQ(again->TokenHash("p1"), "hash1");
  EXPECT_EQ(again->TokenHash("p2"), std::nullopt);

  // Each migration is written down once.
  EXPECT_EQ(Sql("SELECT COUNT(*) FROM schema_version"), std::to_string(LatestSchema()));
  if (GetParam() == Backend::Sqlite) {
    EXPECT_EQ(Sql("SELECT journal_mode FROM pragma_journal_mode"), "wal");
  }
}

TEST_P(BoardStoreTest, ADatabaseOfANewerSchemaOrNoDatabaseAtAllIsRefusedWithTheReason) {
  Open();
  Sql("INSERT INTO schema_version VALUES (99, 0)");
  try {
    Open();
    FAIL() << "a newer schema was opened";
  } catch (const StoreError& e) {
    EXPECT_NE(std::string(e.what()).find("has schema version 99; this server knows versions up to"), std::string::npos) << e.what();
  }

  if (GetParam() == Backend::Sqlite) {
    fs::remove(address_);
    fs::create_directories(address_);  // a folder where the file should be
    EXPECT_THROW(Open(), StoreError);
    return;
  }
  // The error names the address, but never its password.
  const std::string missing = "postgres://quorvex:s3cret@" + cluster_.substr(cluster_.find("@") + 1) + "&dbname=no_such_database";
  try {
    Open(missing);
    FAIL() << "a missing database was opened";
  } catch (const StoreError& e) {
    const std::string what = e.what();
    EXPECT_NE(what.find("no_such_database"), std::string::npos) << what;
    EXPECT_NE(what.find("quorvex:***@"), std::string::npos) << what;
    EXPECT_EQ(what.find("s3cret"), std::string::npos) << what;
  }
}

TEST_P(BoardStoreTest, TheQueueHandsOutEachRunOnceAndAReopenedStoreQueuesWhatWasBeingVerified) {
  std::int64_t first = 0;
  {
    const std::unique_ptr<BoardStore> store = Open();
    store->AddPlayer("p1", "h");
    first = store->AddRun(Submission("p1", "b", "one"), RunState::Queued, "").value();
    store->AddRun(Submission("p1", "b", "two"), RunState::Queued, "");
    store->AddRun(Submission("p1", "b", "bad"), RunState::Refused, "the replay is not a replay file");
    EXPECT_EQ(store->QueuedRuns(), 2);
    // One replay is one run on a board, however often it is sent; a refused one may be sent again.
    EXPECT_FALSE(store->AddRun(Submission("p2", "b", "one"), RunState::Queued, ""));
    EXPECT_TRUE(store->AddRun(Submission("p1", "other", "one"), RunState::Queued, ""));
    EXPECT_TRUE(store->AddRun(Submission("p1", "b", "bad"), RunState::Refused, "the replay is not a replay file"));
    EXPECT_EQ(store->QueuedRuns(), 3);
    const std::optional<boards::Run> taken = store->TakeQueued();
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->id, first);
    EXPECT_EQ(taken->state, RunState::Verifying);
    EXPECT_EQ(taken->submission.replay, "one");
    EXPECT_EQ(taken->submission.claim, (Claim{true, 100, 5, 0}));
    // The server is killed here, with the first run being verified.
  }
  const std::unique_ptr<BoardStore> store = Open();
  EXPECT_EQ(store->Requeue(), 1);
  std::optional<boards::Run> run = store->TakeQueued();
  ASSERT_TRUE(run);
  EXPECT_EQ(run->id, first);
  store->PutBack(*run);  // the verifier could not be run: it waits for another try
  run = store->TakeQueued();
  ASSERT_TRUE(run);
  EXPECT_EQ(run->id, first);
  store->Refuse(*run, "the run ended with score 1, not the claimed 100");
  const std::optional<boards::Run> second = store->TakeQueued();
  ASSERT_TRUE(second);
  EXPECT_EQ(second->submission.replay, "two");
  ASSERT_TRUE(store->TakeQueued());  // "one" on the other board
  EXPECT_FALSE(store->TakeQueued());
  const std::optional<boards::Run> refused = store->FindRun(first);
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->state, RunState::Refused);
  EXPECT_EQ(refused->reason, "the run ended with score 1, not the claimed 100");
  EXPECT_FALSE(store->FindRun(999));
}

// Two servers on one database: each queued run goes to one of them, and a run both ended up
// playing (one started while the other was verifying it) counts once.
TEST_P(BoardStoreTest, ServersSharingTheDatabaseTakeEachRunOnceAndDecideItOnce) {
  const std::unique_ptr<BoardStore> one = Open();
  const std::unique_ptr<BoardStore> two = Open();
  one->AddPlayer("p", "h");
  constexpr int kRuns = 60;
  for (int i = 0; i < kRuns; ++i) one->AddRun(Submission("p", "b", "run" + std::to_string(i)), RunState::Queued, "");
  std::set<std::int64_t> taken[2];
  auto work = [](BoardStore& store, std::set<std::int64_t>& ids) {
    while (const std::optional<boards::Run> run = store.TakeQueued()) ids.insert(run->id);
  };
  std::thread first(work, std::ref(*one), std::ref(taken[0]));
  std::thread second(work, std::ref(*two), std::ref(taken[1]));
  first.join();
  second.join();
  std::set<std::int64_t> all = taken[0];
  all.insert(taken[1].begin(), taken[1].end());
  EXPECT_EQ(all.size(), taken[0].size() + taken[1].size()) << "a run was handed out twice";
  EXPECT_EQ(all.size(), static_cast<std::size_t>(kRuns));

  const std::int64_t id = one->AddRun(Submission("p", "sum", "twice"), RunState::Queued, "").value();
  const std::optional<boards::Run> atOne = one->TakeQueued();
  ASSERT_TRUE(atOne);
  EXPECT_EQ(two->Requeue(), kRuns + 1);  // `two` restarted, not knowing `one` is still at it
  std::optional<boards::Run> atTwo;
  while ((atTwo = two->TakeQueued()) && atTwo->id != id) {
  }
  ASSERT_TRUE(atTwo);
  one->Accept(*atOne, 30, Keep::Sum);
  two->Accept(*atTwo, 30, Keep::Sum);
  two->Refuse(*atTwo, "too late");
  ASSERT_EQ(one->Top("sum", 10).size(), 1u);
  EXPECT_EQ(one->Top("sum", 10)[0].value, 30);
  EXPECT_EQ(one->FindRun(id)->state, RunState::Accepted);
}

// What only a store with a connection to a database server has to do.
class PgStoreTest : public BoardStoreTest {};

TEST_P(PgStoreTest, AStoreWhoseConnectionWasCutConnectsAgain) {
  const std::unique_ptr<BoardStore> store = Open();
  store->AddPlayer("p", "h");
  // What a restart of the database does to every connection.
  Admin("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = '" + database_ + "'");
  try {
    store->TokenHash("p");  // may fail: it is the call that finds the connection lost
  } catch (const StoreError&) {
  }
  EXPECT_EQ(store->TokenHash("p"), "h");
  const std::optional<std::int64_t> id = store->AddRun(Submission("p", "b"), RunState::Queued, "");
  ASSERT_TRUE(id);
  EXPECT_EQ(store->FindRun(*id)->state, RunState::Queued);
}

TEST_P(BoardStoreTest, BoardsKeepTheBestOrTheSumAndRankEqualValuesByWhoReachedThemFirst) {
  const std::unique_ptr<BoardStore> opened = Open();
  BoardStore& store = *opened;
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

TEST_P(BoardStoreTest, TextThatLooksLikeSqlIsKeptAsText) {
  const std::unique_ptr<BoardStore> store = Open();
  const std::string player = "p'); DROP TABLE runs; --";
  store->AddPlayer(player, "h");
  const std::int64_t id = store->AddRun(Submission(player, "b\" OR 1=1 --", "x'y $1"), RunState::Queued, "").value();
  const std::optional<boards::Run> run = store->FindRun(id);
  ASSERT_TRUE(run);
  EXPECT_EQ(run->submission.player, player);
  EXPECT_EQ(run->submission.board, "b\" OR 1=1 --");
  EXPECT_EQ(run->submission.replay, "x'y $1");
  EXPECT_EQ(store->QueuedRuns(), 1);
}

std::string BackendName(const ::testing::TestParamInfo<Backend>& info) {
  return info.param == Backend::Sqlite ? "SQLite" : "PostgreSQL";
}
INSTANTIATE_TEST_SUITE_P(Stores, BoardStoreTest, ::testing::Values(Backend::Sqlite, Backend::Postgres), BackendName);
INSTANTIATE_TEST_SUITE_P(Stores, PgStoreTest, ::testing::Values(Backend::Postgres), BackendName);

TEST(PostgresAddress, IsToldFromAFileAndShownWithoutItsPassword) {
  EXPECT_TRUE(IsPostgresAddress("postgres://db.example/boards"));
  EXPECT_TRUE(IsPostgresAddress("postgresql://u@/boards?host=/run/pg"));
  EXPECT_FALSE(IsPostgresAddress("/srv/boards/boards.sqlite"));
  EXPECT_FALSE(IsPostgresAddress("postgres.sqlite"));
  const std::pair<const char*, const char*> cases[] = {
      {"postgres://boards:s3cret@db.example:5432/boards", "postgres://boards:***@db.example:5432/boards"},
      {"postgresql://boards:p%40ss@db/boards?sslmode=require", "postgresql://boards:***@db/boards?sslmode=require"},
      {"postgres://db/boards?user=u&password=s3cret&sslmode=require", "postgres://db/boards?user=u&password=***&sslmode=require"},
      {"postgres://boards:pa?ss@db/boards", "postgres://boards:***@db/boards"},
      {"postgres://db/boards?password=s3cret", "postgres://db/boards?password=***"},
      {"postgres://boards@db/boards?host=a:b", "postgres://boards@db/boards?host=a:b"},
      {"postgres://boards@db/boards", "postgres://boards@db/boards"},
      {"postgres:///boards?host=/run/pg", "postgres:///boards?host=/run/pg"},
  };
  for (const auto& [address, masked] : cases) EXPECT_EQ(MaskedAddress(address), masked) << address;
}

}  // namespace
