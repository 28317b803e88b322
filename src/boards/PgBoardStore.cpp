#include "boards/PgBoardStore.h"

#include <pqxx/pqxx>

#include <algorithm>
#include <iterator>
#include <string_view>

namespace boards {

namespace {

struct Migration {
  int version;
  const char* sql;
};

// Append only: a migration that has shipped is never edited, a change is a new one. The tables
// are those of the SQLite store; ids and board names compare byte by byte, whatever the
// database's locale, so they rank and sort the same on both.
constexpr Migration kMigrations[] = {
    {1, R"sql(
CREATE TABLE players (
  id TEXT COLLATE "C" PRIMARY KEY,
  token_hash TEXT NOT NULL,
  registered BIGINT NOT NULL
);
CREATE TABLE runs (
  id BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
  player TEXT COLLATE "C" NOT NULL REFERENCES players(id),
  board TEXT COLLATE "C" NOT NULL,
  scene TEXT NOT NULL,
  claim_won BOOLEAN NOT NULL,
  claim_score INTEGER NOT NULL,
  claim_coins INTEGER NOT NULL,
  claim_wave INTEGER NOT NULL,
  replay TEXT NOT NULL,
  replay_hash TEXT NOT NULL,
  state TEXT NOT NULL CHECK (state IN ('queued', 'verifying', 'accepted', 'refused')),
  reason TEXT NOT NULL DEFAULT '',
  value BIGINT,
  submitted BIGINT NOT NULL,
  decided BIGINT
);
CREATE INDEX runs_by_state ON runs(state, id);
-- One live run per replay and board, even when two servers take the same replay at once.
CREATE UNIQUE INDEX runs_by_replay ON runs(board, replay_hash) WHERE state <> 'refused';
CREATE TABLE entries (
  board TEXT COLLATE "C" NOT NULL,
  player TEXT COLLATE "C" NOT NULL REFERENCES players(id),
  value BIGINT NOT NULL,
  reached BIGINT NOT NULL,
  PRIMARY KEY (board, player)
);
CREATE INDEX entries_by_rank ON entries(board, value DESC, reached, player);
)sql"},
};

// Servers starting together on one database migrate it one after the other.
constexpr const char* kMigrationLock = "SELECT pg_advisory_xact_lock(7170626264)";

#define QV_NOW " EXTRACT(EPOCH FROM now())::BIGINT "
#define QV_RUN_COLUMNS " id, player, board, scene, claim_won, claim_score, claim_coins, claim_wave, replay, replay_hash, state, reason "
#define QV_RANK_ORDER " ORDER BY value DESC, reached, player "

// Every statement the store runs, prepared once per connection.
constexpr std::pair<const char*, const char*> kStatements[] = {
    {"add_player", "INSERT INTO players (id, token_hash, registered) VALUES ($1, $2," QV_NOW ")"},
    {"token_hash", "SELECT token_hash FROM players WHERE id = $1"},
    {"add_run",
     "INSERT INTO runs (player, board, scene, claim_won, claim_score, claim_coins, claim_wave, replay, replay_hash, state,"
     " reason, submitted, decided) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11," QV_NOW
     ", CASE WHEN $10 = 'refused' THEN" QV_NOW "END)"
     " ON CONFLICT (board, replay_hash) WHERE state <> 'refused' DO NOTHING RETURNING id"},
    {"find_run", "SELECT" QV_RUN_COLUMNS "FROM runs WHERE id = $1"},
    {"queued_runs", "SELECT COUNT(*) FROM runs WHERE state = 'queued'"},
    // SKIP LOCKED: a run another server is taking at this moment is left to it, not waited for.
    {"take_queued",
     "UPDATE runs SET state = 'verifying' WHERE id = (SELECT id FROM runs WHERE state = 'queued' ORDER BY id LIMIT 1"
     " FOR UPDATE SKIP LOCKED) RETURNING" QV_RUN_COLUMNS},
    {"requeue", "UPDATE runs SET state = 'queued' WHERE state = 'verifying'"},
    {"put_back", "UPDATE runs SET state = 'queued' WHERE id = $1 AND state = 'verifying'"},
    // Only a run being verified is decided: when two servers played it, the second verdict is dropped.
    {"accept", "UPDATE runs SET state = 'accepted', value = $1, decided =" QV_NOW "WHERE id = $2 AND state = 'verifying'"},
    {"refuse", "UPDATE runs SET state = 'refused', reason = $1, decided =" QV_NOW "WHERE id = $2 AND state = 'verifying'"},
    // The run's id orders equal values: the player who reached a value first ranks above.
    {"keep_best",
     "INSERT INTO entries (board, player, value, reached) VALUES ($1, $2, $3, $4) ON CONFLICT (board, player)"
     " DO UPDATE SET value = excluded.value, reached = excluded.reached WHERE excluded.value > entries.value"},
    {"keep_sum",
     "INSERT INTO entries (board, player, value, reached) VALUES ($1, $2, $3, $4) ON CONFLICT (board, player)"
     " DO UPDATE SET value = entries.value + excluded.value, reached = excluded.reached"},
    {"top", "SELECT player, value FROM entries WHERE board = $1" QV_RANK_ORDER "LIMIT $2"},
    {"own_entry", "SELECT value, reached FROM entries WHERE board = $1 AND player = $2"},
    {"rank_of",
     "SELECT COUNT(*) FROM entries WHERE board = $1 AND (value > $2 OR (value = $2 AND (reached < $3 OR"
     " (reached = $3 AND player < $4))))"},
    {"page", "SELECT player, value FROM entries WHERE board = $1" QV_RANK_ORDER "LIMIT $2 OFFSET $3"},
    {"own_entries", "SELECT board, value, reached FROM entries WHERE player = $1 ORDER BY board"},
};

#undef QV_NOW
#undef QV_RUN_COLUMNS
#undef QV_RANK_ORDER

RunState StateNamed(const std::string& name) {
  for (RunState state : {RunState::Queued, RunState::Verifying, RunState::Accepted, RunState::Refused})
    if (name == StateName(state)) return state;
  throw StoreError("the database holds a run in the unknown state '" + name + "'");
}

Run ReadRun(const pqxx::row& r) {
  Run run;
  run.id = r[0].as<std::int64_t>();
  run.submission.player = r[1].as<std::string>();
  run.submission.board = r[2].as<std::string>();
  run.submission.scene = r[3].as<std::string>();
  run.submission.claim = {r[4].as<bool>(), r[5].as<int>(), r[6].as<int>(), r[7].as<int>()};
  run.submission.replay = r[8].as<std::string>();
  run.submission.replayHash = r[9].as<std::string>();
  run.state = StateNamed(r[10].as<std::string>());
  run.reason = r[11].as<std::string>();
  return run;
}

int ReadSchemaVersion(pqxx::transaction_base& t) {
  return t.exec("SELECT COALESCE(MAX(version), 0) FROM schema_version")[0][0].as<int>();
}

std::int64_t RankOf(pqxx::transaction_base& t, const std::string& board, const std::string& player, std::int64_t value,
                    std::int64_t reached) {
  return t.exec_prepared("rank_of", board, value, reached, player)[0][0].as<std::int64_t>() + 1;
}

}  // namespace

bool IsPostgresAddress(const std::string& address) {
  return address.starts_with("postgres://") || address.starts_with("postgresql://");
}

std::string MaskedAddress(const std::string& address) {
  std::string masked = address;
  // scheme://user:PASSWORD@host...: libpq reads credentials up to the first '@' before any '/'.
  if (const std::size_t scheme = masked.find("://"); scheme != std::string::npos) {
    const std::size_t start = scheme + 3;
    const std::size_t end = masked.find_first_of("@/", start);
    const std::size_t colon = masked.find(':', start);
    if (end != std::string::npos && masked[end] == '@' && colon < end) masked.replace(colon + 1, end - colon - 1, "***");
  }
  // ...?password=PASSWORD&...
  constexpr std::string_view kPassword = "password=";
  for (std::size_t at = masked.find('?'); at != std::string::npos; at = masked.find('&', at + 1)) {
    if (masked.compare(at + 1, kPassword.size(), kPassword) != 0) continue;
    const std::size_t value = at + 1 + kPassword.size();
    masked.replace(value, std::min(masked.find('&', value), masked.size()) - value, "***");
  }
  return masked;
}

struct PgBoardStore::Connection {
  explicit Connection(const std::string& address) : link(address) {
    // Keeps notices such as "already exists, skipping" out of the server's error stream.
    pqxx::nontransaction(link).exec("SET client_min_messages = warning");
  }
  pqxx::connection link;
};

int PgBoardStore::LatestSchema() { return std::prev(std::end(kMigrations))->version; }

pqxx::connection_base& PgBoardStore::Link() {
  if (!db_) {
    auto connection = std::make_unique<Connection>(address_);
    for (const auto& [name, sql] : kStatements) connection->link.prepare(name, sql);
    db_ = std::move(connection);
  }
  return db_->link;
}

// The database's own errors become the store's; the message names no password (libpq's never
// do). A lost connection is dropped, for the next call to make a new one.
template <typename Work>
auto PgBoardStore::Guarded(Work&& work) {
  try {
    return work();
  } catch (const StoreError&) {
    throw;
  } catch (const pqxx::broken_connection& e) {
    db_.reset();
    throw StoreError("the connection to the database " + shown_ + " failed: " + e.what());
  } catch (const pqxx::failure& e) {
    throw StoreError(std::string("the database failed: ") + e.what());
  } catch (const pqxx::usage_error& e) {
    throw StoreError(std::string("the database failed: ") + e.what());
  } catch (const pqxx::conversion_error& e) {
    throw StoreError(std::string("the database holds a value it should not: ") + e.what());
  }
}

PgBoardStore::PgBoardStore(const std::string& address) : address_(address), shown_(MaskedAddress(address)) {
  try {
    db_ = std::make_unique<Connection>(address_);
  } catch (const std::exception& e) {
    throw StoreError("cannot connect to the database " + shown_ + ": " + e.what());
  }
  Guarded([this] {
    Migrate();
    for (const auto& [name, sql] : kStatements) db_->link.prepare(name, sql);
  });
}

PgBoardStore::~PgBoardStore() = default;

void PgBoardStore::Migrate() {
  for (const Migration& migration : kMigrations) {
    pqxx::work t(Link());
    t.exec(kMigrationLock);
    t.exec("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER PRIMARY KEY, applied BIGINT NOT NULL)");
    const int current = ReadSchemaVersion(t);
    if (current > LatestSchema()) {
      throw StoreError("the database " + shown_ + " has schema version " + std::to_string(current) +
                       "; this server knows versions up to " + std::to_string(LatestSchema()));
    }
    if (current >= migration.version) continue;
    t.exec(migration.sql);
    t.exec("INSERT INTO schema_version (version, applied) VALUES (" + std::to_string(migration.version) +
           ", EXTRACT(EPOCH FROM now())::BIGINT)");
    t.commit();
  }
}

int PgBoardStore::SchemaVersion() {
  std::lock_guard lock(mutex_);
  return Guarded([this] {
    pqxx::work t(Link());
    return ReadSchemaVersion(t);
  });
}

void PgBoardStore::AddPlayer(const std::string& player, const std::string& tokenHash) {
  std::lock_guard lock(mutex_);
  Guarded([&] {
    pqxx::work t(Link());
    t.exec_prepared("add_player", player, tokenHash);
    t.commit();
  });
}

std::optional<std::string> PgBoardStore::TokenHash(const std::string& player) {
  std::lock_guard lock(mutex_);
  return Guarded([&]() -> std::optional<std::string> {
    pqxx::work t(Link());
    const pqxx::result r = t.exec_prepared("token_hash", player);
    if (r.empty()) return std::nullopt;
    return r[0][0].as<std::string>();
  });
}

std::optional<std::int64_t> PgBoardStore::AddRun(const RunSubmission& run, RunState state, const std::string& reason) {
  std::lock_guard lock(mutex_);
  return Guarded([&]() -> std::optional<std::int64_t> {
    pqxx::work t(Link());
    const RunSubmission& s = run;
    const pqxx::result r = t.exec_prepared("add_run", s.player, s.board, s.scene, s.claim.won, s.claim.score, s.claim.coins,
                                           s.claim.wave, s.replay, s.replayHash, std::string(StateName(state)), reason);
    t.commit();
    if (r.empty()) return std::nullopt;
    return r[0][0].as<std::int64_t>();
  });
}

std::optional<Run> PgBoardStore::FindRun(std::int64_t id) {
  std::lock_guard lock(mutex_);
  return Guarded([&]() -> std::optional<Run> {
    pqxx::work t(Link());
    const pqxx::result r = t.exec_prepared("find_run", id);
    if (r.empty()) return std::nullopt;
    return ReadRun(r[0]);
  });
}

std::int64_t PgBoardStore::QueuedRuns() {
  std::lock_guard lock(mutex_);
  return Guarded([&] {
    pqxx::work t(Link());
    return t.exec_prepared("queued_runs")[0][0].as<std::int64_t>();
  });
}

std::optional<Run> PgBoardStore::TakeQueued() {
  std::lock_guard lock(mutex_);
  return Guarded([&]() -> std::optional<Run> {
    pqxx::work t(Link());
    const pqxx::result r = t.exec_prepared("take_queued");
    t.commit();
    if (r.empty()) return std::nullopt;
    return ReadRun(r[0]);
  });
}

int PgBoardStore::Requeue() {
  std::lock_guard lock(mutex_);
  return Guarded([&] {
    pqxx::work t(Link());
    const pqxx::result r = t.exec_prepared("requeue");
    t.commit();
    return static_cast<int>(r.affected_rows());
  });
}

void PgBoardStore::PutBack(const Run& run) {
  std::lock_guard lock(mutex_);
  Guarded([&] {
    pqxx::work t(Link());
    t.exec_prepared("put_back", run.id);
    t.commit();
  });
}

void PgBoardStore::Accept(const Run& run, std::int64_t value, Keep keep) {
  std::lock_guard lock(mutex_);
  Guarded([&] {
    pqxx::work t(Link());
    if (t.exec_prepared("accept", value, run.id).affected_rows() == 0) return;
    t.exec_prepared(keep == Keep::Best ? "keep_best" : "keep_sum", run.submission.board, run.submission.player, value, run.id);
    t.commit();
  });
}

void PgBoardStore::Refuse(const Run& run, const std::string& reason) {
  std::lock_guard lock(mutex_);
  Guarded([&] {
    pqxx::work t(Link());
    t.exec_prepared("refuse", reason, run.id);
    t.commit();
  });
}

std::vector<Entry> PgBoardStore::Top(const std::string& board, int count) {
  std::lock_guard lock(mutex_);
  return Guarded([&] {
    pqxx::work t(Link());
    std::vector<Entry> entries;
    for (const pqxx::row& r : t.exec_prepared("top", board, count))
      entries.push_back({static_cast<std::int64_t>(entries.size()) + 1, r[0].as<std::string>(), r[1].as<std::int64_t>()});
    return entries;
  });
}

std::vector<Entry> PgBoardStore::Around(const std::string& board, const std::string& player, int span) {
  std::lock_guard lock(mutex_);
  return Guarded([&] {
    // One snapshot for the rank and the page around it.
    pqxx::transaction<pqxx::isolation_level::repeatable_read> t(Link());
    const pqxx::result own = t.exec_prepared("own_entry", board, player);
    std::vector<Entry> entries;
    if (own.empty()) return entries;
    const std::int64_t rank = RankOf(t, board, player, own[0][0].as<std::int64_t>(), own[0][1].as<std::int64_t>());
    const std::int64_t first = std::max<std::int64_t>(1, rank - span);
    for (const pqxx::row& r : t.exec_prepared("page", board, rank + span - first + 1, first - 1))
      entries.push_back({first + static_cast<std::int64_t>(entries.size()), r[0].as<std::string>(), r[1].as<std::int64_t>()});
    return entries;
  });
}

std::vector<Rank> PgBoardStore::RanksOf(const std::string& player) {
  std::lock_guard lock(mutex_);
  return Guarded([&] {
    pqxx::transaction<pqxx::isolation_level::repeatable_read> t(Link());
    std::vector<Rank> ranks;
    for (const pqxx::row& r : t.exec_prepared("own_entries", player)) {
      const std::string board = r[0].as<std::string>();
      const std::int64_t value = r[1].as<std::int64_t>();
      ranks.push_back({board, RankOf(t, board, player, value, r[2].as<std::int64_t>()), value});
    }
    return ranks;
  });
}

}  // namespace boards
