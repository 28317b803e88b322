#pragma once

#include <mutex>
#include <string>

#include "boards/BoardStore.h"

struct sqlite3;

namespace boards {

// The boards in one SQLite file, written ahead (WAL) and synced on every commit, so a kill loses
// no transaction that was answered. The schema comes from numbered migrations, each applied once
// in a transaction of its own and written down in schema_version. Every statement is prepared;
// no text from a request is ever part of SQL. One connection, used by one thread at a time.
class SqliteBoardStore final : public BoardStore {
 public:
  // The schema version this server's migrations end at.
  static int LatestSchema();

  // Opens (creating it when missing) and migrates the database at `path`; throws StoreError with
  // the reason when it cannot, or when the file's schema is newer than this server knows.
  explicit SqliteBoardStore(const std::string& path);
  ~SqliteBoardStore() override;
  SqliteBoardStore(const SqliteBoardStore&) = delete;
  SqliteBoardStore& operator=(const SqliteBoardStore&) = delete;

  int SchemaVersion();

  void AddPlayer(const std::string& player, const std::string& tokenHash) override;
  std::optional<std::string> TokenHash(const std::string& player) override;
  std::optional<std::int64_t> AddRun(const RunSubmission& run, RunState state, const std::string& reason) override;
  std::optional<Run> FindRun(std::int64_t id) override;
  std::int64_t QueuedRuns() override;
  std::optional<Run> TakeQueued() override;
  int Requeue() override;
  void PutBack(const Run& run) override;
  void Accept(const Run& run, std::int64_t value, Keep keep) override;
  void Refuse(const Run& run, const std::string& reason) override;
  std::vector<Entry> Top(const std::string& board, int count) override;
  std::vector<Entry> Around(const std::string& board, const std::string& player, int span) override;
  std::vector<Rank> RanksOf(const std::string& player) override;

 private:
  void Migrate();
  std::int64_t RankOf(const std::string& board, const std::string& player, std::int64_t value, std::int64_t reached);

  std::string path_;
  sqlite3* db_ = nullptr;
  std::mutex mutex_;
};

}  // namespace boards
