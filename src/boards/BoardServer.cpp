/*
 * Answers the leaderboard's HTTP requests with JSON: registering players, taking in runs, and
 * reading boards, ranks and run states. A request first passes BeforeReading, which looks at its
 * headers, then reaches a handler wrapped by Guarded. Handlers throw a Refusal to stop early, and
 * Guarded turns it into the reply. A submitted run is authenticated, checked without being played
 * and stored as queued, and then the queued callback is told. Call Listen first and then Serve,
 * which blocks until Stop.
 */
#include "boards/BoardServer.h"

#include <httplib.h>

#include <charconv>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "app/Replay.h"
#include "boards/Crypto.h"
#include "boards/RateLimiter.h"
#include "boards/Verification.h"

using json = nlohmann::json;

namespace boards {

namespace {

// A request answered with an error: its status and message.
struct Refusal {
  int status;
  std::string message;
  // Seconds for the Retry-After header; 0 leaves the header out.
  int retryAfter = 0;
};

void Reply(httplib::Response& res, int status, const json& body) {
  res.status = status;
  res.set_content(body.dump(), "application/json");
}

void ReplyError(httplib::Response& res, const Refusal& refusal) {
  if (refusal.retryAfter > 0) res.set_header("Retry-After", std::to_string(refusal.retryAfter));
  Reply(res, refusal.status, {{"error", refusal.message}});
}

// Player ids and tokens are hex of a fixed length; anything else is no player.
constexpr std::size_t kPlayerDigits = 16, kTokenDigits = 64;

// Lower-case digits only, so an id typed in capitals is no player.
bool IsHex(const std::string& text, std::size_t digits) {
  return text.size() == digits && text.find_first_not_of("0123456789abcdef") == std::string::npos;
}

// The token of "Authorization: Bearer <token>".
std::string BearerToken(const httplib::Request& req) {
  const std::string header = req.get_header_value("Authorization");
  // Searching backwards from position 0 can match only at the start, so this is a prefix test. Any
  // other scheme gives an empty token, which Authenticate refuses for its length.
  return header.rfind("Bearer ", 0) == 0 ? header.substr(7) : "";
}

// A whole-number query parameter within [lo, hi], or its default when absent.
int Parameter(const httplib::Request& req, const char* name, int fallback, int lo, int hi) {
  if (!req.has_param(name)) return fallback;
  const std::string text = req.get_param_value(name);
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be used up: "10x" stops before its end and is refused, as are an empty
  // value, a leading plus and a number too large for int.
  if (error != std::errc() || end != text.data() + text.size() || value < lo || value > hi) {
    throw Refusal{400, std::string("the parameter ") + name + " is not a whole number from " + std::to_string(lo) + " to " +
                           std::to_string(hi)};
  }
  return value;
}

json Body(const httplib::Request& req) {
  // With exceptions off, malformed JSON comes back as a discarded value and is answered with 400;
  // a thrown parse error would end in Guarded's 500.
  json body = json::parse(req.body, nullptr, false);
  if (body.is_discarded() || !body.is_object()) throw Refusal{400, "the request body is not a JSON object"};
  return body;
}

std::string TextField(const json& object, const char* name) {
  if (!object.contains(name) || !object[name].is_string()) throw Refusal{400, std::string("the field ") + name + " is not a text"};
  return object[name].get<std::string>();
}

int CountField(const json& object, const char* name, bool required) {
  if (!object.contains(name) && !required) return 0;
  // A missing required field becomes a null, which fails the number test below and gets the same
  // message as a wrong type.
  const json& v = object.contains(name) ? object[name] : json();
  // Compared at 64 bits before narrowing, so 4294967297 is refused and not cut down to 1. The
  // parser marks only non-negative integers as unsigned, so -1 and 5.0 fail too.
  if (!v.is_number_unsigned() || v.get<std::uint64_t>() > static_cast<std::uint64_t>(INT32_MAX))
    throw Refusal{400, std::string("the claim's ") + name + " is not a whole number from 0 to 2147483647"};
  return v.get<int>();
}

// The wave may be left out and then counts as 0; won, score and coins are required.
Claim ClaimOf(const json& body) {
  if (!body.contains("claim") || !body["claim"].is_object()) throw Refusal{400, "the field claim is not an object"};
  const json& claim = body["claim"];
  if (!claim.contains("won") || !claim["won"].is_boolean()) throw Refusal{400, "the claim's won is not true or false"};
  return {claim["won"].get<bool>(), CountField(claim, "score", true), CountField(claim, "coins", true),
          CountField(claim, "wave", false)};
}

json EntriesJson(const std::vector<Entry>& entries) {
  json list = json::array();
  for (const Entry& e : entries) list.push_back({{"rank", e.rank}, {"player", e.player}, {"value", e.value}});
  return list;
}

}  // namespace

struct BoardServer::Routes {
  // The limiters read this->settings because the parameter of that name has been moved from by
  // then. Members are initialised in the order they are declared, so settings must stay declared
  // above the limiters.
  Routes(BoardStore& store, std::vector<Board> boards, ServerSettings settings, std::function<void()> queued)
      : store(store),
        boards(std::move(boards)),
        settings(std::move(settings)),
        queued(std::move(queued)),
        requests(this->settings.limits.requestsPerMinute, this->settings.limits.requestBurst),
        registrations(this->settings.limits.registrationsPerMinute, this->settings.limits.registrationBurst),
        submissions(this->settings.limits.submissionsPerMinute, this->settings.limits.submissionBurst) {}

  void Install();
  httplib::Server::HandlerResponse BeforeReading(const httplib::Request& req, httplib::Response& res);
  // Runs a handler, answering what it throws.
  httplib::Server::Handler Guarded(void (Routes::*handler)(const httplib::Request&, httplib::Response&));

  void Register(const httplib::Request& req, httplib::Response& res);
  void Submit(const httplib::Request& req, httplib::Response& res);
  void RunStatus(const httplib::Request& req, httplib::Response& res);
  void ReadBoard(const httplib::Request& req, httplib::Response& res);
  void ReadAround(const httplib::Request& req, httplib::Response& res);
  void ReadRanks(const httplib::Request& req, httplib::Response& res);
  void ReadContent(const httplib::Request& req, httplib::Response& res);

  // Throws 401 unless `token` is the player's.
  void Authenticate(const std::string& player, const std::string& token);
  const Board& BoardNamed(const std::string& id) const;
  // Why a well-formed submission is refused before it is played; empty when it may be queued.
  std::string PreCheck(const json& body, RunSubmission& run) const;

  // Held by reference, so the store must outlive the server.
  BoardStore& store;
  // The boards and settings are const, so handlers running on the library's worker threads can
  // read them without a lock.
  const std::vector<Board> boards;
  const ServerSettings settings;
  const std::function<void()> queued;
  // Separate allowances: requests and registrations are counted per remote address, submissions
  // per player.
  RateLimiter requests, registrations, submissions;
  httplib::Server http;
};

void BoardServer::Routes::Install() {
  http.set_payload_max_length(kMaxSubmission);
  http.set_read_timeout(10);
  http.set_write_timeout(10);
  http.set_keep_alive_timeout(5);
  http.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) { return BeforeReading(req, res); });
  // Errors the library answers itself (no such endpoint, a body over its limit) get a JSON message too.
  http.set_error_handler([](const httplib::Request&, httplib::Response& res) {
    // The library calls this for error replies made by the handlers as well; those already have a
    // body, which is kept.
    if (!res.body.empty()) return;
    const std::string message = res.status == 404   ? "there is no such endpoint"
                                : res.status == 413 ? "the request is larger than the server takes"
                                                    : "the request could not be answered (HTTP " + std::to_string(res.status) + ")";
    Reply(res, res.status, {{"error", message}});
  });
  http.Post("/v1/players", Guarded(&Routes::Register));
  http.Post("/v1/runs", Guarded(&Routes::Submit));
  // At most 18 digits, which fit a 64-bit integer, so the std::stoll in RunStatus cannot overflow.
  // A longer number matches no route and gets 404.
  http.Get(R"(/v1/runs/(\d{1,18}))", Guarded(&Routes::RunStatus));
  // An id is one path segment without a slash, so this pattern does not swallow the longer players
  // route below.
  http.Get(R"(/v1/boards/([^/]+))", Guarded(&Routes::ReadBoard));
  http.Get(R"(/v1/boards/([^/]+)/players/([^/]+))", Guarded(&Routes::ReadAround));
  http.Get(R"(/v1/players/([^/]+)/ranks)", Guarded(&Routes::ReadRanks));
  http.Get("/v1/content", Guarded(&Routes::ReadContent));
}

// Headers only, the body not yet read: the address's rate and the announced size are checked first.
httplib::Server::HandlerResponse BoardServer::Routes::BeforeReading(const httplib::Request& req, httplib::Response& res) {
  int retryAfter = 0;
  // Taken before any other test, so requests refused further down use up the address's allowance
  // too.
  if (!requests.Take(req.remote_addr, RateLimiter::Clock::now(), retryAfter)) {
    ReplyError(res, {429, "too many requests from this address; try again in " + std::to_string(retryAfter) + " s", retryAfter});
    return httplib::Server::HandlerResponse::Handled;
  }
  // A body of unknown length cannot be bounded before it is read, so none is taken.
  if (req.method == "POST" && (!req.has_header("Content-Length") || req.has_header("Transfer-Encoding"))) {
    ReplyError(res, {411, "a POST needs a Content-Length (0 for no body) and no Transfer-Encoding"});
    return httplib::Server::HandlerResponse::Handled;
  }
  // Only a run carries a replay and gets the large limit; any other request is held to the small
  // one.
  const std::size_t most = req.method == "POST" && req.path == "/v1/runs" ? kMaxSubmission : kMaxOtherRequest;
  const std::uint64_t announced = req.get_header_value<std::uint64_t>("Content-Length");
  if (announced > most) {
    ReplyError(res, {413, "the request is larger than the " + std::to_string(most) + " bytes the server takes"});
    return httplib::Server::HandlerResponse::Handled;
  }
  // Unhandled lets the library go on to read the body and pick the route.
  return httplib::Server::HandlerResponse::Unhandled;
}

// The returned handler keeps a pointer to this Routes, which owns the server that calls it, so the
// two live equally long.
httplib::Server::Handler BoardServer::Routes::Guarded(void (Routes::*handler)(const httplib::Request&, httplib::Response&)) {
  return [this, handler](const httplib::Request& req, httplib::Response& res) {
    try {
      (this->*handler)(req, res);
    } catch (const Refusal& refusal) {
      ReplyError(res, refusal);
    } catch (const StoreError& e) {
      // The store's own text goes to the log, while the client gets a fixed message.
      ServerLog(e.what());
      ReplyError(res, {500, "the boards cannot be reached just now"});
    } catch (const std::exception& e) {
      ServerLog(std::string("request ") + req.method + " " + req.path + ": " + e.what());
      ReplyError(res, {500, "the server failed to answer"});
    }
  };
}

void BoardServer::Routes::Register(const httplib::Request& req, httplib::Response& res) {
  int retryAfter = 0;
  if (!registrations.Take(req.remote_addr, RateLimiter::Clock::now(), retryAfter)) {
    throw Refusal{429, "too many registrations from this address; try again in " + std::to_string(retryAfter) + " s", retryAfter};
  }
  // Halved because two hex digits make one byte: 8 bytes give the 16-digit id and 32 the 64-digit
  // token, the lengths IsHex asks for later.
  const std::string player = RandomHex(kPlayerDigits / 2);
  const std::string token = RandomHex(kTokenDigits / 2);
  // The store gets only the token's hash. The token itself leaves in this one reply and cannot be
  // read back from the store.
  store.AddPlayer(player, Sha256::Of(token));
  Reply(res, 201, {{"player", player}, {"token", token}});
}

void BoardServer::Routes::Authenticate(const std::string& player, const std::string& token) {
  // A malformed id is not looked up at all and goes on as an unknown player.
  const std::optional<std::string> hash = IsHex(player, kPlayerDigits) ? store.TokenHash(player) : std::nullopt;
  // Hashed and compared whatever the player, so an unknown one is refused in the same time.
  const bool same = SameSecret(Sha256::Of(token), hash.value_or(std::string(kTokenDigits, '-')));
  // The dashes used when no hash is found have a digest's length but match no hex text. One
  // message covers each case, so the reply does not tell whether the id or the token was wrong.
  if (!hash || !same || !IsHex(token, kTokenDigits)) throw Refusal{401, "the player or its token is not known"};
}

const Board& BoardServer::Routes::BoardNamed(const std::string& id) const {
  const Board* board = FindBoard(boards, id);
  // Cut to 64 characters, so a long id from the client is not echoed in full.
  if (!board) throw Refusal{404, "there is no board named " + id.substr(0, 64)};
  return *board;
}

// Returns a reason for a run that is to be recorded as refused, but throws when the content field
// is missing or not a text, which records nothing. Fills in run.scene on the way.
std::string BoardServer::Routes::PreCheck(const json& body, RunSubmission& run) const {
  const std::string content = TextField(body, "content");
  if (content != settings.contentVersion) {
    return "the run was played on other content (version " + content.substr(0, 64) + "); this server plays version " +
           settings.contentVersion;
  }
  std::string error;
  const std::optional<Replay> replay = Replay::Parse(run.replay, "", error);
  if (!replay) return error;
  // Set before the tests that follow, so a run they refuse is stored with its scene.
  run.scene = replay->scene;
  // LevelOf is asked first, so the scene name is used in a file path only once it gives a level
  // number.
  const bool level = LevelOf(run.scene) > 0 &&
                     std::filesystem::is_regular_file(std::filesystem::path(settings.assetsDir) / "scenes" / (run.scene + ".json"));
  if (!level && run.scene != "Endless") return "the replay's scene " + run.scene.substr(0, 64) + " is no level of the game";
  // Only whether the claim has a value on this board matters here; the value itself is dropped.
  if (!ValueOf(BoardNamed(run.board), run.scene, run.claim, error)) return error;
  return "";
}

void BoardServer::Routes::Submit(const httplib::Request& req, httplib::Response& res) {
  const json body = Body(req);
  RunSubmission run;
  run.player = TextField(body, "player");
  // Comes before the submission limit, which is counted by player id: otherwise requests with a
  // wrong token could use up another player's allowance.
  Authenticate(run.player, BearerToken(req));
  int retryAfter = 0;
  if (!submissions.Take(run.player, RateLimiter::Clock::now(), retryAfter)) {
    throw Refusal{429, "too many runs from this player; try again in " + std::to_string(retryAfter) + " s", retryAfter};
  }
  run.board = TextField(body, "board");
  // Called for its 404 alone, so a run for an unknown board is never stored.
  BoardNamed(run.board);
  run.claim = ClaimOf(body);
  if (!body.contains("replay") || !body["replay"].is_object()) throw Refusal{400, "the field replay is not an object"};
  // Dumped with its keys in order, so the same replay hashes alike however it was spaced.
  run.replay = body["replay"].dump();
  // Taken from the dumped text, not the request's bytes, so spacing and key order do not make a
  // new run.
  run.replayHash = Sha256::Of(run.replay);
  if (const std::string why = PreCheck(body, run); !why.empty()) {
    // A refused run is stored with its reason, which RunStatus can give later. When the store
    // returns no id, the reply carries run 0.
    const std::optional<std::int64_t> id = store.AddRun(run, RunState::Refused, why);
    Reply(res, 422, {{"run", id.value_or(0)}, {"state", "refused"}, {"error", why}});
    return;
  }
  // Tested after PreCheck, so a full queue does not keep a bad run from getting its real reason.
  if (store.QueuedRuns() >= settings.limits.mostQueued) {
    throw Refusal{503, "too many runs are waiting to be verified; try again in a minute", 60};
  }
  const std::optional<std::int64_t> id = store.AddRun(run, RunState::Queued, "");
  // No id means the store already holds this run, so sending it again does not queue it twice.
  if (!id) throw Refusal{409, "this run was already submitted to " + run.board};
  // Called once the run is stored, so whoever it wakes can find it.
  queued();
  Reply(res, 202, {{"run", *id}, {"state", "queued"}});
}

void BoardServer::Routes::RunStatus(const httplib::Request& req, httplib::Response& res) {
  const std::optional<Run> run = store.FindRun(std::stoll(req.matches[1].str()));
  if (!run) throw Refusal{404, "there is no run " + req.matches[1].str()};
  // The token must belong to the run's own player, so the run has to be found first; another
  // player's valid token gets 401.
  Authenticate(run->submission.player, BearerToken(req));
  json reply = {{"run", run->id}, {"board", run->submission.board}, {"scene", run->submission.scene}, {"state", StateName(run->state)}};
  if (run->state == RunState::Refused) reply["reason"] = run->reason;
  Reply(res, 200, reply);
}

void BoardServer::Routes::ReadBoard(const httplib::Request& req, httplib::Response& res) {
  const Board& board = BoardNamed(req.matches[1].str());
  // Ten entries unless asked otherwise; 0 or 101 is answered with 400, not clamped.
  const int top = Parameter(req, "top", 10, 1, 100);
  Reply(res, 200, {{"board", board.id}, {"entries", EntriesJson(store.Top(board.id, top))}});
}

void BoardServer::Routes::ReadAround(const httplib::Request& req, httplib::Response& res) {
  const Board& board = BoardNamed(req.matches[1].str());
  const std::string player = req.matches[2].str();
  const int span = Parameter(req, "span", 5, 0, 50);
  // A malformed id skips the store and ends in the same 404 as a player without an entry.
  const std::vector<Entry> entries = IsHex(player, kPlayerDigits) ? store.Around(board.id, player, span) : std::vector<Entry>{};
  if (entries.empty()) throw Refusal{404, "the player has no entry on " + board.id};
  Reply(res, 200, {{"board", board.id}, {"entries", EntriesJson(entries)}});
}

void BoardServer::Routes::ReadRanks(const httplib::Request& req, httplib::Response& res) {
  const std::string player = req.matches[1].str();
  // The hash lookup serves only to tell whether the player exists: an unknown one gets 404, while
  // a known one without ranks gets an empty list.
  if (!IsHex(player, kPlayerDigits) || !store.TokenHash(player)) throw Refusal{404, "there is no such player"};
  json ranks = json::array();
  for (const Rank& r : store.RanksOf(player)) ranks.push_back({{"board", r.board}, {"rank", r.rank}, {"value", r.value}});
  Reply(res, 200, {{"player", player}, {"ranks", ranks}});
}

void BoardServer::Routes::ReadContent(const httplib::Request&, httplib::Response& res) {
  json ids = json::array();
  for (const Board& board : boards) ids.push_back(board.id);
  // The version given here is the one PreCheck demands in a run's content field, so a client can
  // compare before it submits.
  Reply(res, 200, {{"content", settings.contentVersion}, {"boards", ids}});
}

BoardServer::BoardServer(BoardStore& store, std::vector<Board> boards, ServerSettings settings, std::function<void()> queued)
    : routes_(std::make_unique<Routes>(store, std::move(boards), std::move(settings), std::move(queued))) {
  // The handlers capture the address of the Routes object, which stays put on the heap behind
  // routes_.
  routes_->Install();
}

// Defined here because unique_ptr needs the complete Routes type to delete it.
BoardServer::~BoardServer() = default;

bool BoardServer::Listen(std::string& error) {
  const ServerSettings& s = routes_->settings;
  // Port 0 lets the system choose a free port. Either way port_ ends up with the port in use, or
  // -1 when binding fails.
  port_ = s.port == 0 ? routes_->http.bind_to_any_port(s.host) : (routes_->http.bind_to_port(s.host, s.port) ? s.port : -1);
  if (port_ > 0) return true;
  error = "cannot listen on " + s.host + ":" + std::to_string(s.port) + " (is another server there?)";
  return false;
}

// Needs a successful Listen before it, and returns only after the server stops, so Stop has to
// come from another thread.
void BoardServer::Serve() { routes_->http.listen_after_bind(); }

void BoardServer::Stop() { routes_->http.stop(); }

}  // namespace boards
