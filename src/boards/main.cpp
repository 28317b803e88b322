// The board server: global boards whose every score is a run the server played again.
//
//   quorvex-boards [--listen HOST:PORT] [--data-dir DIR] [--database PATH|postgres://...] [--workers N]
//       HOST:PORT defaults to 127.0.0.1:8650 (port 0 picks a free one); the database is the
//       SQLite file or PostgreSQL address --database names, else DIR/boards.sqlite, DIR the game's
//       data folder unless given. Prints "listening on HOST:PORT" once it takes requests and runs
//       until SIGINT or SIGTERM.
//   quorvex-boards verify           plays the replay on standard input (what the workers run)
//   quorvex-boards content-version  prints the content version runs must be played on

#include <signal.h>

#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "boards/BoardServer.h"
#include "boards/Boards.h"
#include "boards/ContentVersion.h"
#include "boards/PgBoardStore.h"
#include "boards/ReplayCheck.h"
#include "boards/SqliteBoardStore.h"
#include "boards/Verification.h"
#include "platform/content/AssetsFolder.h"
#include "platform/prefs/DataFolder.h"
#include "platform/services/Config.h"

namespace {

constexpr const char* kUsage =
    "usage: quorvex-boards [--listen HOST:PORT] [--data-dir DIR] [--database PATH|postgres://...] [--workers N]\n"
    "       quorvex-boards verify | content-version\n";

struct Options {
  std::string host = "127.0.0.1";
  int port = 8650;
  std::string dataDir;
  std::string database;  // a SQLite file or a PostgreSQL address
  int workers = 2;
};

bool ParseOptions(const std::vector<std::string>& args, Options& options, std::string& error) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (i + 1 >= args.size()) {
      error = arg + " needs a value";
      return false;
    }
    const std::string& value = args[++i];
    try {
      if (arg == "--listen") {
        const std::size_t colon = value.rfind(':');
        if (colon == std::string::npos || colon == 0) throw std::invalid_argument(value);
        std::size_t used = 0;
        options.host = value.substr(0, colon);
        options.port = std::stoi(value.substr(colon + 1), &used);
        if (used != value.size() - colon - 1 || options.port < 0 || options.port > 65535) throw std::invalid_argument(value);
      } else if (arg == "--data-dir") {
        options.dataDir = value;
      } else if (arg == "--database") {
        options.database = value;
      } else if (arg == "--workers") {
        std::size_t used = 0;
        options.workers = std::stoi(value, &used);
        if (used != value.size() || options.workers < 0 || options.workers > 64) throw std::invalid_argument(value);
      } else {
        error = "unknown option " + arg;
        return false;
      }
    } catch (const std::exception&) {
      error = arg + " does not take '" + value + "'";
      return false;
    }
  }
  return true;
}

std::string ThisProgram() {
  std::error_code ec;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? "" : self.string();
}

int Serve(const Options& options) {
  using boards::ServerLog;
  if (std::string error = qv::Config::Load(qv::Config::DefaultFile()); !error.empty()) {
    std::cerr << error << "\n";
    return 2;
  }
  boards::ServerSettings settings;
  settings.host = options.host;
  settings.port = options.port;
  settings.assetsDir = qv::DefaultAssetsDir();
  std::string error;
  settings.contentVersion = boards::ContentVersion(settings.assetsDir, error);
  if (settings.contentVersion.empty()) {
    std::cerr << error << "\n";
    return 2;
  }
  std::string database = options.database;
  if (database.empty()) {
    const std::filesystem::path folder = options.dataDir.empty() ? qv::DataFolder() : options.dataDir;
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
      std::cerr << "cannot make the data folder " << folder.string() << ": " << ec.message() << "\n";
      return 2;
    }
    database = (folder / "boards.sqlite").string();
  }
  const bool postgres = boards::IsPostgresAddress(database);
  // SIGINT and SIGTERM are taken by one thread, which stops the server; a pipe to a verifier
  // that died answers with an error, not a signal.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  ::signal(SIGPIPE, SIG_IGN);
  try {
    std::unique_ptr<boards::BoardStore> opened;
    if (postgres)
      opened = std::make_unique<boards::PgBoardStore>(database);
    else
      opened = std::make_unique<boards::SqliteBoardStore>(database);
    boards::BoardStore& store = *opened;
    const std::vector<boards::Board> gameBoards = boards::GameBoards();
    boards::VerificationWorkers workers(store, gameBoards, {ThisProgram(), options.workers});
    boards::BoardServer server(store, gameBoards, settings, [&workers] { workers.Wake(); });
    if (!server.Listen(error)) {
      std::cerr << error << "\n";
      return 1;
    }
    workers.Start();
    std::thread stopper([&] {
      int signal = 0;
      sigwait(&stopSignals, &signal);
      server.Stop();
    });
    ServerLog("content version " + settings.contentVersion + ", database " + (postgres ? boards::MaskedAddress(database) : database));
    std::cout << "listening on " << options.host << ":" << server.port() << std::endl;
    server.Serve();
    // Serve also ends when the listener fails; the stopper is woken so it can be joined.
    pthread_kill(stopper.native_handle(), SIGTERM);
    stopper.join();
    workers.Stop();
  } catch (const boards::StoreError& e) {
    std::cerr << e.what() << "\n";
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 1 && args[0] == "verify") {
    std::string error;
    if (!boards::PrepareVerifier(error)) {
      std::cout << "{\"error\":\"the verifier cannot start\"}\n";
      std::cerr << error << "\n";
      return 1;
    }
    return boards::CheckReplay(std::cin, std::cout);
  }
  if (args.size() == 1 && args[0] == "content-version") {
    std::string error;
    const std::string version = boards::ContentVersion(qv::DefaultAssetsDir(), error);
    std::cout << (version.empty() ? error : version) << "\n";
    return version.empty() ? 1 : 0;
  }
  if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
    std::cout << kUsage;
    return 0;
  }
  Options options;
  std::string error;
  if (!ParseOptions(args, options, error)) {
    std::cerr << error << "\n" << kUsage;
    return 2;
  }
  return Serve(options);
}
