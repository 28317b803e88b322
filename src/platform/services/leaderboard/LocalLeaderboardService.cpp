#include "platform/services/leaderboard/LocalLeaderboardService.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "platform/content/JsonFile.h"
#include "platform/core/Log.h"
#include "platform/prefs/DataFolder.h"
#include "platform/prefs/ReplaceFile.h"
#include "platform/services/Config.h"
#include "platform/services/leaderboard/LeaderboardScreen.h"

namespace qv {

namespace {

std::string LocalPlayerName() {
  std::string name = Config::Text("leaderboards.player");
  if (name.empty())
    if (const char* user = std::getenv("USER")) name = user;
  return name.empty() ? "Player" : name;
}

// A boards file that cannot be read is kept for a bug report and the boards start empty.
void SetAside(const std::string& path, const std::string& reason) {
  const std::string aside = path + ".broken";
  std::error_code ec;
  std::filesystem::rename(path, aside, ec);
  Log::Write("Leaderboards: could not read " + path + " (" + reason + "); " +
             (ec ? "could not keep it aside (" + ec.message() + ")" : "kept it as " + aside) +
             "; starting with empty boards");
}

}  // namespace

LocalLeaderboardService::LocalLeaderboardService(std::string filePath)
    : path_(std::move(filePath)), player_(LocalPlayerName()) {}

void LocalLeaderboardService::Activate() { Load(); }

void LocalLeaderboardService::SignIn(std::function<void(bool success)> onResult) {
  signedIn_ = true;
  if (onResult) onResult(true);
}

void LocalLeaderboardService::SignOut() { signedIn_ = false; }

const std::vector<LocalLeaderboardService::Board>& LocalLeaderboardService::boards() {
  Load();
  return boards_;
}

void LocalLeaderboardService::ReportScore(std::int64_t score, std::string_view board,
                                          std::function<void(bool success)> onDone) {
  bool ok = false;
  if (signedIn_ && !board.empty()) {
    Load();
    auto it = std::find_if(boards_.begin(), boards_.end(), [&](const Board& b) { return b.id == board; });
    if (it == boards_.end()) {
      boards_.push_back({std::string(board), score});
      ok = Save();
    } else if (score > it->best) {
      it->best = score;
      ok = Save();
    } else {
      ok = true;  // the board keeps the better score it has
    }
  }
  if (onDone) onDone(ok);
}

void LocalLeaderboardService::ShowLeaderboards() {
  LeaderboardScreen* screen = LeaderboardScreen::Open();
  if (!screen) return;
  std::vector<std::pair<std::string, std::int64_t>> rows;
  for (const Board& b : boards()) rows.emplace_back(Config::Text("leaderboards.titles." + b.id, b.id), b.best);
  screen->Show(signedIn_ ? player_ : "Not signed in", rows);
}

void LocalLeaderboardService::Load() {
  if (loaded_) return;
  loaded_ = true;
  // The data folder as the boards are first used: a replay plays in a scratch folder of its own.
  if (path_.empty()) path_ = DataFolder() + kFileName;
  boards_.clear();
  std::error_code ec;
  if (!std::filesystem::exists(path_, ec)) return;

  std::vector<std::string> errors;
  std::optional<json> file = ReadJsonFile(path_, path_, errors);
  if (!file) {
    SetAside(path_, errors.empty() ? "unreadable" : errors.front());
    return;
  }
  const json* list = file->is_object() && file->contains("boards") ? &(*file)["boards"] : nullptr;
  if (!list || !list->is_array()) {
    SetAside(path_, "no list of boards");
    return;
  }
  int skipped = 0;
  for (const json& entry : *list) {
    const bool good = entry.is_object() && entry.contains("id") && entry["id"].is_string() &&
                      !entry["id"].get<std::string>().empty() && entry.contains("best") &&
                      entry["best"].is_number_integer();
    if (!good) {
      ++skipped;
      continue;
    }
    std::string id = entry["id"].get<std::string>();
    const auto best = entry["best"].get<std::int64_t>();
    auto it = std::find_if(boards_.begin(), boards_.end(), [&](const Board& b) { return b.id == id; });
    if (it == boards_.end()) {
      boards_.push_back({std::move(id), best});
    } else {
      it->best = std::max(it->best, best);
    }
  }
  if (skipped > 0) Log::Write("Leaderboards: ignored " + std::to_string(skipped) + " bad entries of " + path_);
}

bool LocalLeaderboardService::Save() {
  json list = json::array();
  for (const Board& b : boards_) list.push_back({{"id", b.id}, {"best", b.best}});
  const json file = {{"player", player_}, {"boards", std::move(list)}};
  // Several games (or test runs) may share the data folder, so each writes a temporary file of its own.
  std::string error;
  if (ReplaceFile(path_, file.dump(2) + "\n", error, path_ + ".tmp-" + std::to_string(::getpid()))) return true;
  Log::Write("Leaderboards: could not save " + path_ + " (" + error + ")");
  return false;
}

}  // namespace qv
