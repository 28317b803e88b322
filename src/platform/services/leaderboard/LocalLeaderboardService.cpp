/*
 * Keeps the best score per board in memory and mirrors it to a JSON file. The file is read lazily:
 * Activate, ReportScore and boards() go through Load, which works out the path and fills boards_
 * the first time and does nothing after that. ReportScore then changes boards_ and calls Save,
 * which rewrites the file from memory, so Save relies on Load having run. ShowLeaderboards reads
 * the same list through boards() and hands it to the screen as rows. Signing in only flips a flag
 * that gates posting and the name shown.
 */
#include "platform/services/leaderboard/LocalLeaderboardService.h"

#include <algorithm>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

#include "platform/core/JsonText.h"
#include "platform/core/Log.h"
#include "platform/prefs/DataFolder.h"
#include "platform/prefs/ReplaceFile.h"
#include "platform/prefs/StoreFile.h"
#include "platform/services/Config.h"
#include "platform/services/leaderboard/LeaderboardScreen.h"

namespace qv {

namespace {

using nlohmann::json;

// The configured name wins, then the USER environment variable, then "Player"; a USER that is set
// but empty also ends as "Player".
std::string LocalPlayerName() {
  std::string name = Config::Text("leaderboards.player");
  if (name.empty())
    if (const char* user = std::getenv("USER")) name = user;
  return name.empty() ? "Player" : name;
}

// A boards file that cannot be read is kept for a bug report, as the stored settings keep theirs,
// and the boards start empty.
void SetAside(const std::string& path, const std::string& reason) {
  std::string error;
  // An empty result means the file could not be kept, and then error holds the reason for the log
  // line.
  const std::string aside = KeepAside(path, error);
  Log::Write("Leaderboards: could not read " + path + " (" + reason + "); " +
             (aside.empty() ? "could not keep it aside (" + error + ")" : "kept it as " + aside) +
             "; starting with empty boards");
}

// Turns the library's exception into an empty result plus a text, so Load can treat bad JSON like
// its other failures.
std::optional<json> Parse(const std::string& text, std::string& error) {
  try {
    return json::parse(text);
  } catch (const json::exception& e) {
    // nlohmann's text starts with "[json.exception.parse_error.101] "; the rest says where and why.
    error = e.what();
    if (size_t end = error.find("] "); end != std::string::npos) error.erase(0, end + 2);
    return std::nullopt;
  }
}

}  // namespace

// The player name is settled here, once, but an empty path stays empty until Load.
LocalLeaderboardService::LocalLeaderboardService(std::string filePath)
    : path_(std::move(filePath)), player_(LocalPlayerName()) {}

void LocalLeaderboardService::Activate() { Load(); }

// The answer comes before SignIn returns, with signedIn_ already set, so the callback may post a
// score at once.
void LocalLeaderboardService::SignIn(std::function<void(bool success)> onResult) {
  signedIn_ = true;
  if (onResult) onResult(true);
}

void LocalLeaderboardService::SignOut() { signedIn_ = false; }

const std::vector<LocalLeaderboardService::Board>& LocalLeaderboardService::boards() {
  Load();
  return boards_;
}

// onDone gets false when nobody is signed in, the board has no name or the file could not be
// written. With a best of 50, a post of 70 is stored and saved, while 50 or 30 succeeds without
// touching the file.
void LocalLeaderboardService::ReportScore(std::int64_t score, std::string_view board,
                                          std::function<void(bool success)> onDone) {
  bool ok = false;
  if (signedIn_ && !board.empty()) {
    Load();
    auto it = std::find_if(boards_.begin(), boards_.end(), [&](const Board& b) { return b.id == board; });
    if (it == boards_.end()) {
      // A first post is taken whatever its value, so a board can start at zero or below.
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
  // A board without a configured title is listed under its identifier.
  for (const Board& b : boards()) rows.emplace_back(Config::Text("leaderboards.titles." + b.id, b.id), b.best);
  screen->Show(signedIn_ ? player_ : "Not signed in", rows);
}

void LocalLeaderboardService::Load() {
  if (loaded_) return;
  // Set before reading, so a missing or unreadable file is dealt with once and later calls work on
  // the boards in memory.
  loaded_ = true;
  // The data folder as the boards are first used: a replay plays in a scratch folder of its own.
  if (path_.empty()) path_ = DataFolder() + kFileName;
  boards_.clear();
  std::string text, error;
  switch (ReadStoreFile(path_, text, error)) {
    case StoreRead::Missing:
      return;
    case StoreRead::Failed:
      SetAside(path_, error);
      return;
    case StoreRead::Read:
      break;
  }
  std::optional<json> file = Parse(text, error);
  if (!file) {
    SetAside(path_, "bad JSON: " + error);
    return;
  }
  // The object and key tests come first because indexing a non-object with a key throws, and
  // indexing a missing key would insert a null.
  const json* list = file->is_object() && file->contains("boards") ? &(*file)["boards"] : nullptr;
  if (!list || !list->is_array()) {
    SetAside(path_, "no list of boards");
    return;
  }
  int skipped = 0;
  for (const json& entry : *list) {
    // The order matters: each test makes the next lookup valid, as a const json must not be
    // indexed with a missing key. A best of 12.5 or "12" is not an integer, so that entry is
    // skipped and the rest still load.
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
      // An identifier listed twice becomes one board with the higher score: 40 and then 90 gives
      // 90, in the place of the first entry.
      it->best = std::max(it->best, best);
    }
  }
  if (skipped > 0) Log::Write("Leaderboards: ignored " + std::to_string(skipped) + " bad entries of " + path_);
}

bool LocalLeaderboardService::Save() {
  json list = json::array();
  // Each inner pair starts with a text, so the library builds an object here and not a nested
  // array.
  for (const Board& b : boards_) list.push_back({{"id", b.id}, {"best", b.best}});
  // The player name is written but Load does not read it back; it takes only the boards.
  const json file = {{"player", player_}, {"boards", std::move(list)}};
  std::string error;
  if (ReplaceFile(path_, JsonText(file, 2) + "\n", error)) return true;
  Log::Write("Leaderboards: could not save " + path_ + " (" + error + ")");
  return false;
}

}  // namespace qv
