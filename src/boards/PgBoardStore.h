#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "boards/BoardStore.h"

namespace pqxx {
class connection_base;
}

namespace boards {

// True for a postgres:// or postgresql:// address, which names a PostgreSQL database.
bool IsPostgresAddress(const std::string& address);

// The address with its password (in the credentials or a password= parameter) hidden, for logs
// and error messages.
std::string MaskedAddress(const std::string& address);

// The boards in a PostgreSQL database, which several servers may share: a queued run is taken by
// one of them only, and a run is decided once, however many of them played it. The schema comes
// from numbered migrations, each applied once in a transaction of its own and written down in
// schema_version. Every statement is prepared; no text from a request is ever part of SQL. One
// connection, used by one thread at a time; when it is lost (the database restarted), the call
// fails and the next one connects again.
class PgBoardStore final : public BoardStore {
 public:
  static int LatestSchema();

  // Connects to the database at `address` (postgres://...) and migrates it; throws StoreError
  // with the reason when it cannot, or when the database's schema is newer than this server knows.
  explicit PgBoardStore(const std::string& address);
  ~PgBoardStore() override;
  PgBoardStore(const PgBoardStore&) = delete;
  PgBoardStore& operator=(const PgBoardStore&) = delete;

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
  struct Connection;
  pqxx::connection_base& Link();
  template <typename Work>
  auto Guarded(Work&& work);
  void Migrate();

  std::string address_;
  std::string shown_;  // the address, masked
  std::unique_ptr<Connection> db_;
  std::mutex mutex_;
};

}  // namespace boards
