/*
 * Keeps players, submitted runs and board entries in one SQLite file. A run is added as queued,
 * taken for verifying, and then accepted, refused or put back; accepting it also updates the
 * player's entry on the board, from which the ranks are computed at query time. Public calls lock
 * the one connection, prepare their statements anew and turn SQLite errors into StoreError.
 * Updates that decide or return a run ask for the state 'verifying', so a late verdict changes
 * nothing.
 */
#include "boards/SqliteBoardStore.h"

#include <sqlite3.h>

#include <algorithm>
#include <ctime>
#include <iterator>

namespace boards {

namespace {

// Versions must ascend through the table: Migrate applies them in that order, and LatestSchema
// takes the last one as the newest.
struct Migration {
  int version;
  const char* sql;
};

// Append only: a migration that has shipped is never edited, a change is a new one.
constexpr Migration kMigrations[] = {
    {1, R"sql(
CREATE TABLE players (
  id TEXT PRIMARY KEY,
  token_hash TEXT NOT NULL,
  registered INTEGER NOT NULL
);
CREATE TABLE runs (
  id INTEGER PRIMARY KEY,
  player TEXT NOT NULL REFERENCES players(id),
  board TEXT NOT NULL,
  scene TEXT NOT NULL,
  claim_won INTEGER NOT NULL,
  claim_score INTEGER NOT NULL,
  claim_coins INTEGER NOT NULL,
  claim_wave INTEGER NOT NULL,
  replay TEXT NOT NULL,
  replay_hash TEXT NOT NULL,
  state TEXT NOT NULL CHECK (state IN ('queued', 'verifying', 'accepted', 'refused')),
  reason TEXT NOT NULL DEFAULT '',
  value INTEGER,
  submitted INTEGER NOT NULL,
  decided INTEGER
);
CREATE INDEX runs_by_state ON runs(state, id);
CREATE INDEX runs_by_replay ON runs(board, replay_hash);
CREATE TABLE entries (
  board TEXT NOT NULL,
  player TEXT NOT NULL REFERENCES players(id),
  value INTEGER NOT NULL,
  reached INTEGER NOT NULL,
  PRIMARY KEY (board, player)
);
CREATE INDEX entries_by_rank ON entries(board, value DESC, reached, player);
)sql"},
};

// Indexed by the number of a RunState, so the order must be that of the enum's values. The same
// words stand in the CHECK on runs.state and in the queries; a new state needs all of them
// changed.
const char* const kStateNames[] = {"queued", "verifying", "accepted", "refused"};

RunState StateNamed(const std::string& name) {
  for (int i = 0; i < 4; ++i)
    if (name == kStateNames[i]) return static_cast<RunState>(i);
  throw StoreError("the database holds a run in the unknown state '" + name + "'");
}

// One prepared statement: values are bound to its parameters, never spliced into its text.
class Statement {
 public:
  // When this throws, the destructor does not run; nothing leaks, because SQLite leaves the
  // statement null after a failed prepare.
  Statement(sqlite3* db, const char* sql) : db_(db) {
    if (sqlite3_prepare_v2(db, sql, -1, &statement_, nullptr) != SQLITE_OK) Fail();
  }
  ~Statement() { sqlite3_finalize(statement_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  // Parameters count from 1 and are filled in call order, so the calls must follow the question
  // marks in the SQL. One left unbound is NULL.
  Statement& Bind(std::int64_t value) {
    Check(sqlite3_bind_int64(statement_, ++bound_, value));
    return *this;
  }
  Statement& Bind(const std::string& text) {
    // SQLITE_TRANSIENT makes SQLite copy the text, so a temporary string may be bound.
    Check(sqlite3_bind_text(statement_, ++bound_, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT));
    return *this;
  }
  // True while a row is there to read.
  bool Step() {
    // Anything but a row or the end throws, including a lock still held by another connection when
    // the busy timeout has passed.
    const int result = sqlite3_step(statement_);
    if (result == SQLITE_ROW) return true;
    if (result != SQLITE_DONE) Fail();
    return false;
  }
  void Run() {
    while (Step()) {
    }
  }
  std::int64_t Int(int column) const { return sqlite3_column_int64(statement_, column); }
  // A NULL column reads as an empty string. The length is asked for after the text, as SQLite
  // wants it, and keeps any zero bytes inside the text.
  std::string Text(int column) const {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
    return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement_, column))) : std::string();
  }

 private:
  void Check(int result) {
    if (result != SQLITE_OK) Fail();
  }
  [[noreturn]] void Fail() { throw StoreError(std::string("the database failed: ") + sqlite3_errmsg(db_)); }

  sqlite3* db_;
  sqlite3_stmt* statement_ = nullptr;
  int bound_ = 0;
};

// Takes several statements in one string, as the migrations need, but binds no values. The message
// is copied before it is freed, since SQLite allocated it.
void Exec(sqlite3* db, const char* sql) {
  char* message = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
    const std::string why = message ? message : sqlite3_errmsg(db);
    sqlite3_free(message);
    throw StoreError("the database failed: " + why);
  }
}

// A transaction that rolls back unless committed; IMMEDIATE takes the write lock at once, so two
// servers on one file never interleave a read and the write that depends on it.
class Transaction {
 public:
  explicit Transaction(sqlite3* db) : db_(db) { Exec(db_, "BEGIN IMMEDIATE"); }
  ~Transaction() {
    // The result is ignored because a destructor must not throw, least of all while another error
    // is unwinding. A COMMIT that failed left `done_` false, so it is rolled back here too.
    if (!done_) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  }
  void Commit() {
    Exec(db_, "COMMIT");
    done_ = true;
  }

 private:
  sqlite3* db_;
  bool done_ = false;
};

std::int64_t Now() { return static_cast<std::int64_t>(std::time(nullptr)); }

// The aggregate gives one row even for an empty table, and COALESCE turns its NULL into 0: a new
// database has version 0.
int ReadSchemaVersion(sqlite3* db) {
  Statement s(db, "SELECT COALESCE(MAX(version), 0) FROM schema_version");
  s.Step();
  return static_cast<int>(s.Int(0));
}

// The columns of a run, in the order ReadRun reads them.
constexpr const char* kRunColumns =
    "id, player, board, scene, claim_won, claim_score, claim_coins, claim_wave, replay, replay_hash, state, reason";

// Expects a statement standing on a row selected with kRunColumns. Throws StoreError when the
// stored state is unknown.
Run ReadRun(const Statement& s) {
  Run run;
  run.id = s.Int(0);
  run.submission.player = s.Text(1);
  run.submission.board = s.Text(2);
  run.submission.scene = s.Text(3);
  run.submission.claim = {s.Int(4) != 0, static_cast<int>(s.Int(5)), static_cast<int>(s.Int(6)), static_cast<int>(s.Int(7))};
  run.submission.replay = s.Text(8);
  run.submission.replayHash = s.Text(9);
  run.state = StateNamed(s.Text(10));
  run.reason = s.Text(11);
  return run;
}

// Entries in rank order: value, higher first, then who reached it first.
constexpr const char* kRankOrder = " ORDER BY value DESC, reached, player";

}  // namespace

const char* StateName(RunState state) { return kStateNames[static_cast<int>(state)]; }

int SqliteBoardStore::LatestSchema() { return std::prev(std::end(kMigrations))->version; }

SqliteBoardStore::SqliteBoardStore(const std::string& path) : path_(path) {
  // NOMUTEX drops SQLite's own locking of the connection; `mutex_` takes its place, so each use of
  // `db_` after construction must hold it.
  const int opened = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (opened != SQLITE_OK) {
    // A failed open usually still leaves a handle, which carries the reason and must be closed.
    // Without one, the reason comes from the code, and closing null does nothing.
    const std::string why = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(opened);
    sqlite3_close(db_);
    throw StoreError("cannot open the database " + path + ": " + why);
  }
  try {
    // Waits up to 5000 ms for another connection's lock before failing. Set first, so that the
    // migrations wait as well.
    sqlite3_busy_timeout(db_, 5000);
    {
      Statement wal(db_, "PRAGMA journal_mode=WAL");
      if (!wal.Step() || wal.Text(0) != "wal") throw StoreError("the database " + path + " cannot be written ahead (WAL)");
    }
    // SQLite keeps the foreign key setting per connection, so it is set at each open. With it on,
    // a run or entry for an unregistered player fails.
    Exec(db_, "PRAGMA synchronous=FULL; PRAGMA foreign_keys=ON");
    Migrate();
  } catch (...) {
    // The destructor does not run for an object whose constructor threw, so the connection is
    // closed here.
    sqlite3_close(db_);
    throw;
  }
}

SqliteBoardStore::~SqliteBoardStore() { sqlite3_close(db_); }

// Runs from the constructor, before another thread can know the object, and so takes no lock. A
// new file reads version 0 and gets migration 1; on the next start it reads 1 and skips it.
void SqliteBoardStore::Migrate() {
  Exec(db_, "CREATE TABLE IF NOT EXISTS schema_version (version INTEGER PRIMARY KEY, applied INTEGER NOT NULL)");
  for (const Migration& migration : kMigrations) {
    Transaction transaction(db_);
    // Read inside the transaction: another server may have applied it in the meantime.
    const int current = ReadSchemaVersion(db_);
    if (current > LatestSchema()) {
      throw StoreError("the database " + path_ + " has schema version " + std::to_string(current) +
                       "; this server knows versions up to " + std::to_string(LatestSchema()));
    }
    // Leaves the transaction uncommitted; its rollback undoes nothing, as it has only read.
    if (current >= migration.version) continue;
    Exec(db_, migration.sql);
    // Written in the same transaction as the schema change, so a crash leaves both or neither.
    Statement(db_, "INSERT INTO schema_version (version, applied) VALUES (?, ?)").Bind(migration.version).Bind(Now()).Run();
    transaction.Commit();
  }
}

int SqliteBoardStore::SchemaVersion() {
  std::lock_guard lock(mutex_);
  return ReadSchemaVersion(db_);
}

// An id already registered breaks the primary key and throws StoreError; the stored hash stays.
void SqliteBoardStore::AddPlayer(const std::string& player, const std::string& tokenHash) {
  std::lock_guard lock(mutex_);
  Statement(db_, "INSERT INTO players (id, token_hash, registered) VALUES (?, ?, ?)").Bind(player).Bind(tokenHash).Bind(Now()).Run();
}

std::optional<std::string> SqliteBoardStore::TokenHash(const std::string& player) {
  std::lock_guard lock(mutex_);
  Statement s(db_, "SELECT token_hash FROM players WHERE id = ?");
  s.Bind(player);
  if (!s.Step()) return std::nullopt;
  return s.Text(0);
}

// Gives nothing when the board already has this replay in a run that is not refused. Refused runs
// skip that test, so the same replay may be refused many times, and a refusal does not block a
// later submission.
std::optional<std::int64_t> SqliteBoardStore::AddRun(const RunSubmission& run, RunState state, const std::string& reason) {
  std::lock_guard lock(mutex_);
  Transaction transaction(db_);
  if (state != RunState::Refused) {
    Statement live(db_, "SELECT 1 FROM runs WHERE board = ? AND replay_hash = ? AND state != 'refused' LIMIT 1");
    if (live.Bind(run.board).Bind(run.replayHash).Step()) return std::nullopt;
  }
  Statement s(db_,
              "INSERT INTO runs (player, board, scene, claim_won, claim_score, claim_coins, claim_wave, replay, replay_hash,"
              " state, reason, submitted, decided) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) RETURNING id");
  const std::int64_t now = Now();
  s.Bind(run.player).Bind(run.board).Bind(run.scene).Bind(run.claim.won).Bind(run.claim.score).Bind(run.claim.coins);
  s.Bind(run.claim.wave).Bind(run.replay).Bind(run.replayHash).Bind(StateName(state)).Bind(reason).Bind(now);
  // Only a run refused on arrival is decided already; otherwise the thirteenth parameter stays
  // unbound and `decided` is NULL.
  if (state == RunState::Refused) s.Bind(now);
  if (!s.Step()) throw StoreError("the database kept no id for a new run");
  const std::int64_t id = s.Int(0);
  // The statement has given its row but is not finished, and SQLite will not commit while a
  // writing statement is in progress.
  s.Run();
  transaction.Commit();
  return id;
}

std::optional<Run> SqliteBoardStore::FindRun(std::int64_t id) {
  std::lock_guard lock(mutex_);
  Statement s(db_, (std::string("SELECT ") + kRunColumns + " FROM runs WHERE id = ?").c_str());
  s.Bind(id);
  if (!s.Step()) return std::nullopt;
  return ReadRun(s);
}

std::int64_t SqliteBoardStore::QueuedRuns() {
  std::lock_guard lock(mutex_);
  Statement s(db_, "SELECT COUNT(*) FROM runs WHERE state = 'queued'");
  s.Step();
  return s.Int(0);
}

// Choosing the oldest queued run and marking it is one statement, so two servers cannot take the
// same one. With 7 and 9 queued, the first call returns 7, the next 9. RETURNING gives the row
// after the update, so its state reads 'verifying'.
std::optional<Run> SqliteBoardStore::TakeQueued() {
  std::lock_guard lock(mutex_);
  Statement s(db_, (std::string("UPDATE runs SET state = 'verifying' WHERE id = "
                                "(SELECT id FROM runs WHERE state = 'queued' ORDER BY id LIMIT 1) RETURNING ") +
                    kRunColumns)
                       .c_str());
  if (!s.Step()) return std::nullopt;
  Run run = ReadRun(s);
  // Steps to the end, so that an error in finishing the update throws here instead of being lost
  // in the destructor.
  s.Run();
  return run;
}

int SqliteBoardStore::Requeue() {
  std::lock_guard lock(mutex_);
  Statement(db_, "UPDATE runs SET state = 'queued' WHERE state = 'verifying'").Run();
  // Counts the rows of the connection's latest change, which is the update above as long as the
  // lock is held.
  return sqlite3_changes(db_);
}

void SqliteBoardStore::PutBack(const Run& run) {
  std::lock_guard lock(mutex_);
  Statement(db_, "UPDATE runs SET state = 'queued' WHERE id = ? AND state = 'verifying'").Bind(run.id).Run();
}

// With an entry of 500, Keep::Best leaves it for another 500, with its earlier `reached`, and
// replaces it for 600. Otherwise values add up: 200 more makes 700, and `reached` moves to this
// run.
void SqliteBoardStore::Accept(const Run& run, std::int64_t value, Keep keep) {
  std::lock_guard lock(mutex_);
  Transaction transaction(db_);
  // Only a run being verified is decided: when two servers played it, the second verdict is dropped.
  Statement(db_, "UPDATE runs SET state = 'accepted', value = ?, decided = ? WHERE id = ? AND state = 'verifying'")
      .Bind(value)
      .Bind(Now())
      .Bind(run.id)
      .Run();
  // Must directly follow the update whose rows it counts. Returning here keeps a run from adding
  // its value twice.
  if (sqlite3_changes(db_) == 0) return;
  // The run's id orders equal values: the player who reached a value first ranks above.
  Statement(db_, keep == Keep::Best
                     ? "INSERT INTO entries (board, player, value, reached) VALUES (?, ?, ?, ?) ON CONFLICT (board, player)"
                       " DO UPDATE SET value = excluded.value, reached = excluded.reached WHERE excluded.value > entries.value"
                     : "INSERT INTO entries (board, player, value, reached) VALUES (?, ?, ?, ?) ON CONFLICT (board, player)"
                       " DO UPDATE SET value = entries.value + excluded.value, reached = excluded.reached")
      .Bind(run.submission.board)
      .Bind(run.submission.player)
      .Bind(value)
      .Bind(run.id)
      .Run();
  transaction.Commit();
}

void SqliteBoardStore::Refuse(const Run& run, const std::string& reason) {
  std::lock_guard lock(mutex_);
  Statement(db_, "UPDATE runs SET state = 'refused', reason = ?, decided = ? WHERE id = ? AND state = 'verifying'").Bind(reason).Bind(Now()).Bind(run.id).Run();
}

// Ranks are positions from 1, so players with equal values still get different ranks.
std::vector<Entry> SqliteBoardStore::Top(const std::string& board, int count) {
  std::lock_guard lock(mutex_);
  Statement s(db_, (std::string("SELECT player, value FROM entries WHERE board = ?") + kRankOrder + " LIMIT ?").c_str());
  s.Bind(board).Bind(count);
  std::vector<Entry> entries;
  while (s.Step()) entries.push_back({static_cast<std::int64_t>(entries.size()) + 1, s.Text(0), s.Int(1)});
  return entries;
}

// Counts the entries ahead and adds one. The condition spells out kRankOrder and must change with
// it, or ranks here disagree with Top. With A at 500 (run 3), B at 500 (run 5) and C at 400, B has
// one ahead and ranks 2. Takes no lock: its callers already hold it.
std::int64_t SqliteBoardStore::RankOf(const std::string& board, const std::string& player, std::int64_t value,
                                      std::int64_t reached) {
  Statement s(db_,
              "SELECT COUNT(*) FROM entries WHERE board = ? AND (value > ? OR (value = ? AND (reached < ? OR"
              " (reached = ? AND player < ?))))");
  s.Bind(board).Bind(value).Bind(value).Bind(reached).Bind(reached).Bind(player);
  s.Step();
  return s.Int(0) + 1;
}

std::vector<Entry> SqliteBoardStore::Around(const std::string& board, const std::string& player, int span) {
  std::lock_guard lock(mutex_);
  Statement own(db_, "SELECT value, reached FROM entries WHERE board = ? AND player = ?");
  own.Bind(board).Bind(player);
  if (!own.Step()) return {};
  const std::int64_t rank = RankOf(board, player, own.Int(0), own.Int(1));
  // Cuts the window at the top of the board. Rank 10 with span 3 gives first 7, limit 7, offset 6:
  // ranks 7 to 13. Rank 2 gives first 1, limit 5, offset 0: ranks 1 to 5. Near the bottom fewer
  // rows come back.
  const std::int64_t first = std::max<std::int64_t>(1, rank - span);
  Statement s(db_, (std::string("SELECT player, value FROM entries WHERE board = ?") + kRankOrder + " LIMIT ? OFFSET ?").c_str());
  s.Bind(board).Bind(rank + span - first + 1).Bind(first - 1);
  std::vector<Entry> entries;
  while (s.Step()) entries.push_back({first + static_cast<std::int64_t>(entries.size()), s.Text(0), s.Int(1)});
  return entries;
}

// One more query per board, run while the outer statement still stands on its row. Boards without
// an entry of the player are absent.
std::vector<Rank> SqliteBoardStore::RanksOf(const std::string& player) {
  std::lock_guard lock(mutex_);
  Statement s(db_, "SELECT board, value, reached FROM entries WHERE player = ? ORDER BY board");
  s.Bind(player);
  std::vector<Rank> ranks;
  while (s.Step()) ranks.push_back({s.Text(0), RankOf(s.Text(0), player, s.Int(1), s.Int(2)), s.Int(1)});
  return ranks;
}

}  // namespace boards
