#include "platform/services/leaderboard/BoardsLeaderboardService.h"

#include <algorithm>
#include <optional>

#include "platform/core/Log.h"
#include "platform/prefs/DataFolder.h"
#include "platform/prefs/ReplaceFile.h"
#include "platform/prefs/StoreFile.h"
#include "platform/services/Config.h"
#include "platform/services/http/HttpService.h"
#include "platform/services/leaderboard/LeaderboardScreen.h"

namespace qv {

namespace {

using nlohmann::json;

bool IsHex(const json& value, size_t length) {
  if (!value.is_string()) return false;
  const auto& text = value.get_ref<const std::string&>();
  return text.size() == length &&
         std::all_of(text.begin(), text.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// The player's id goes into request paths: only what the server hands out is taken.
bool IsPlayer(const json& file) {
  return file.is_object() && IsHex(file.value("player", json()), 16) && IsHex(file.value("token", json()), 64);
}

std::optional<json> ReadJsonFile(const std::string& path, const char* what) {
  std::string text, error;
  switch (ReadStoreFile(path, text, error)) {
    case StoreRead::Missing:
      return std::nullopt;
    case StoreRead::Failed:
      break;
    case StoreRead::Read:
      if (json file = json::parse(text, nullptr, false); !file.is_discarded()) return file;
      error = "bad JSON";
      break;
  }
  std::string asideError;
  const std::string aside = KeepAside(path, asideError);
  Log::Write(std::string("Boards: could not read the ") + what + " " + path + " (" + error + "); " +
             (aside.empty() ? "could not keep it aside (" + asideError + ")" : "kept it as " + aside));
  return std::nullopt;
}

// A server's status that says it will never take the run as sent: it goes off the queue. Any
// other failure (no reply, a rate, a full queue, the server's own fault) is tried again later.
bool NeverTaken(int status) { return status == 400 || status == 404 || status == 409 || status == 413 || status == 422; }

}  // namespace

BoardsLeaderboardService::BoardsLeaderboardService(std::string server, std::string folder)
    : server_(std::move(server)),
      folder_(std::move(folder)),
      local_(folder_.empty() ? "" : folder_ + LocalLeaderboardService::kFileName),
      self_(std::make_shared<BoardsLeaderboardService*>(this)) {
  while (!server_.empty() && server_.back() == '/') server_.pop_back();
}

BoardsLeaderboardService::~BoardsLeaderboardService() { *self_ = nullptr; }

std::string BoardsLeaderboardService::Path(const char* file) const {
  return (folder_.empty() ? DataFolder() : folder_) + file;
}

void BoardsLeaderboardService::Activate() {
  local_.Activate();
  Load();
  Pump();
}

void BoardsLeaderboardService::SignIn(std::function<void(bool success)> onResult) {
  local_.SignIn(std::move(onResult));
  Pump();
}

void BoardsLeaderboardService::ReportScore(std::int64_t score, std::string_view board,
                                           std::function<void(bool success)> onDone) {
  local_.ReportScore(score, board, std::move(onDone));
}

void BoardsLeaderboardService::Load() {
  if (loaded_) return;
  loaded_ = true;
  LoadPlayer();
  LoadQueue();
}

void BoardsLeaderboardService::LoadPlayer() {
  const std::string path = Path(kPlayerFile);
  std::optional<json> file = ReadJsonFile(path, "board player file");
  if (!file) return;
  if (!IsPlayer(*file)) {
    Log::Write("Boards: " + path + " holds no player; registering a new one");
    return;
  }
  player_ = (*file)["player"].get<std::string>();
  token_ = (*file)["token"].get<std::string>();
}

void BoardsLeaderboardService::LoadQueue() {
  std::optional<json> file = ReadJsonFile(Path(kQueueFile), "queue of runs");
  if (!file) return;
  const json* runs = file->is_object() && file->contains("runs") ? &(*file)["runs"] : nullptr;
  if (!runs || !runs->is_array()) {
    Log::Write("Boards: " + Path(kQueueFile) + " holds no list of runs; ignoring it");
    return;
  }
  for (const json& run : *runs) {
    if (!run.is_object() || !run.contains("board") || !run.contains("claim") || !run.contains("replay")) continue;
    queueBytes_ += run.dump().size();
    queue_.push_back(run);
  }
}

bool BoardsLeaderboardService::SaveQueue() {
  std::string error;
  if (ReplaceFile(Path(kQueueFile), json{{"runs", queue_}}.dump() + "\n", error)) return true;
  Log::Write("Boards: could not save the queue of runs (" + error + "); it is kept until the game ends");
  return false;
}

void BoardsLeaderboardService::SubmitRun(const FinishedRun& run) {
  Load();
  json replay = json::parse(run.replay, nullptr, false);
  if (!replay.is_object()) {
    Log::Write("Boards: the run's replay is not JSON; it stays off the global boards");
    return;
  }
  json claim = {{"won", run.won}, {"score", run.score}, {"coins", run.coins}};
  if (run.level == 0) claim["wave"] = run.wave;
  // The boards the server lets the run count on: a score always, a level only when won.
  std::vector<std::string> boards = {Config::Text("leaderboards.hiscore", "quorvex_best_score"),
                                     Config::Text("leaderboards.totalcoins", "quorvex_total_coins")};
  if (run.won && run.level > 0) boards.push_back(Config::Text("leaderboards.unlockmap", "quorvex_levels_completed"));
  bool added = false;
  for (const std::string& board : boards) {
    json entry = {{"board", board}, {"claim", claim}, {"replay", replay}};
    const size_t bytes = entry.dump().size();
    if (queue_.size() >= kMaxQueuedRuns || queueBytes_ + bytes > kMaxQueuedBytes) {
      Log::Write("Boards: " + std::to_string(queue_.size()) + " runs wait to be sent already; this run stays off " +
                 board);
      continue;
    }
    queueBytes_ += bytes;
    queue_.push_back(std::move(entry));
    added = true;
  }
  if (added) SaveQueue();
  Pump();
}

void BoardsLeaderboardService::Pump() {
  if (inFlight_) return;
  Load();
  if (queue_.empty()) return;
  HttpService& http = HttpService::Get();
  if (content_.empty()) {
    Send(http.Fetch(server_ + "/v1/content"), &BoardsLeaderboardService::GotContent);
  } else if (token_.empty()) {
    Send(http.Post(server_ + "/v1/players", {}), &BoardsLeaderboardService::Registered);
  } else {
    json submission = queue_.front();
    submission["player"] = player_;
    submission["content"] = content_;
    Send(http.Post(server_ + "/v1/runs", {submission.dump(), token_}), &BoardsLeaderboardService::Submitted);
  }
}

void BoardsLeaderboardService::Send(std::shared_ptr<HttpRequest> request,
                                    void (BoardsLeaderboardService::*onDone)(const HttpRequest&)) {
  inFlight_ = true;
  auto done = [self = std::weak_ptr(self_), onDone](const HttpRequest& r) {
    const auto alive = self.lock();
    if (!alive || !*alive) return;
    (*alive)->inFlight_ = false;
    ((*alive)->*onDone)(r);
  };
  if (request->done()) {
    done(*request);
  } else {
    request->OnDone(std::move(done));
  }
}

void BoardsLeaderboardService::GotContent(const HttpRequest& request) {
  if (!request.ok()) return;  // the server is away: the queue waits
  const json reply = json::parse(request.body(), nullptr, false);
  if (!reply.is_object() || !IsHex(reply.value("content", json()), 64)) {
    Log::Write("Boards: " + UrlForLog(server_) + " named no content version; the runs wait");
    return;
  }
  content_ = reply["content"].get<std::string>();
  Pump();
}

void BoardsLeaderboardService::Registered(const HttpRequest& request) {
  if (!request.ok()) return;
  const json reply = json::parse(request.body(), nullptr, false);
  if (!IsPlayer(reply)) {
    Log::Write("Boards: " + UrlForLog(server_) + " registered no player; the runs wait");
    return;
  }
  player_ = reply["player"].get<std::string>();
  token_ = reply["token"].get<std::string>();
  std::string error;
  if (!ReplaceFile(Path(kPlayerFile), json{{"player", player_}, {"token", token_}}.dump() + "\n", error,
                   FileAccess::OwnerOnly))
    Log::Write("Boards: could not keep the player " + player_ + " (" + error + "); a later game registers again");
  Log::Write("Boards: registered as player " + player_);
  Pump();
}

void BoardsLeaderboardService::Submitted(const HttpRequest& request) {
  if (request.status() == 401) {
    // The server knows this token no more (a new database): a new player takes the runs.
    Log::Write("Boards: " + UrlForLog(server_) + " does not know player " + player_ + "; registering again");
    player_.clear();
    token_.clear();
    Pump();
    return;
  }
  if (!request.ok() && !NeverTaken(request.status())) return;
  if (!request.ok())
    Log::Write("Boards: " + UrlForLog(server_) + " will not take a run for " +
               queue_.front().value("board", std::string()) + "; it leaves the queue");
  queueBytes_ -= std::min(queueBytes_, queue_.front().dump().size());
  queue_.erase(queue_.begin());
  SaveQueue();
  Pump();
}

void BoardsLeaderboardService::ShowLeaderboards() {
  local_.ShowLeaderboards();
  Pump();
  if (player_.empty()) return;
  auto request = HttpService::Get().Fetch(server_ + "/v1/players/" + player_ + "/ranks");
  request->OnDone([self = std::weak_ptr(self_)](const HttpRequest& r) {
    if (const auto alive = self.lock(); alive && *alive) (*alive)->ShowRanks(r);
  });
}

// The local rows, then the player's place on each global board it is on.
void BoardsLeaderboardService::ShowRanks(const HttpRequest& request) {
  LeaderboardScreen* screen = LeaderboardScreen::Shown();
  if (!request.ok() || !screen) return;
  const json reply = json::parse(request.body(), nullptr, false);
  if (!reply.is_object() || !reply.contains("ranks") || !reply["ranks"].is_array()) return;
  std::vector<std::pair<std::string, std::int64_t>> rows;
  for (const auto& b : local_.boards()) rows.emplace_back(Config::Text("leaderboards.titles." + b.id, b.id), b.best);
  for (const json& rank : reply["ranks"]) {
    if (!rank.is_object() || !rank.value("board", json()).is_string() || !rank.value("rank", json()).is_number_integer() ||
        !rank.value("value", json()).is_number_integer())
      continue;
    const std::string board = rank["board"].get<std::string>();
    rows.emplace_back(Config::Text("leaderboards.titles." + board, board) + ", world #" +
                          std::to_string(rank["rank"].get<std::int64_t>()),
                      rank["value"].get<std::int64_t>());
  }
  screen->Show(IsSignedIn() ? local_.playerName() : "Not signed in", rows);
}

}  // namespace qv
