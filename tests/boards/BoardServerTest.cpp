#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>

#include "boards/BoardServer.h"
#include "boards/ContentVersion.h"
#include "boards/SqliteBoardStore.h"
#include "boards/Verification.h"
#include "platform/content/AssetsFolder.h"
#include "support/BoardServerProcess.h"

namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;
using namespace boards;

json Level1Replay() {
  std::ifstream in(std::string(QV_TESTS_DIR) + "/data/replays/level1.json");
  return json::parse(in);
}

const std::string& Content() {
  static const std::string version = [] {
    std::string error;
    return ContentVersion(qv::DefaultAssetsDir(), error);
  }();
  return version;
}

// What the honest level-1 run claims: won, 10 800 points, 40 coins.
json Submission(const std::string& player, const std::string& board, const json& replay, int score = 10800) {
  return {{"player", player},
          {"board", board},
          {"content", Content()},
          {"claim", {{"won", true}, {"score", score}, {"coins", 40}}},
          {"replay", replay}};
}

// A client of the boards at `port`, speaking the protocol's JSON.
class BoardsClient {
 public:
  explicit BoardsClient(int port) : http_("127.0.0.1", port) { http_.set_read_timeout(60); }

  struct Answer {
    int status = 0;
    json body;
    std::string retryAfter;
  };

  Answer Post(const std::string& path, const json& body, const std::string& token = "") {
    return Take(http_.Post(path.c_str(), Headers(token), body.dump(), "application/json"));
  }
  Answer Get(const std::string& path, const std::string& token = "") { return Take(http_.Get(path.c_str(), Headers(token))); }

  // A new player: its id and token.
  std::pair<std::string, std::string> Register() {
    const Answer a = Take(http_.Post("/v1/players", "", "application/json"));
    EXPECT_EQ(a.status, 201) << a.body;
    return {a.body.value("player", ""), a.body.value("token", "")};
  }

  // The run's state once it is no longer waiting for its verification.
  json Verdict(std::int64_t run, const std::string& token) {
    for (int i = 0; i < 6000; ++i) {
      const Answer a = Get("/v1/runs/" + std::to_string(run), token);
      const std::string state = a.body.value("state", "");
      if (a.status != 200 || (state != "queued" && state != "verifying")) return a.body;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return {{"state", "still waiting after two minutes"}};
  }

  httplib::Client& http() { return http_; }

 private:
  static httplib::Headers Headers(const std::string& token) {
    if (token.empty()) return {};
    return {{"Authorization", "Bearer " + token}};
  }
  static Answer Take(const httplib::Result& result) {
    if (!result) return {-1, {{"error", "no answer: " + httplib::to_string(result.error())}}, ""};
    return {result->status, json::parse(result->body, nullptr, false), result->get_header_value("Retry-After")};
  }

  httplib::Client http_;
};

// Sends `head` to the server as it stands and returns all it answers.
std::string RawExchange(int port, const std::string& head) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<uint16_t>(port));
  const timeval wait{10, 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    close(fd);
    return "";
  }
  send(fd, head.data(), head.size(), MSG_NOSIGNAL);
  std::string reply;
  char buffer[4096];
  for (ssize_t n; (n = recv(fd, buffer, sizeof buffer, 0)) > 0;) {
    reply.append(buffer, static_cast<std::size_t>(n));
    if (reply.find("\r\n\r\n") != std::string::npos && reply.back() == '}') break;
  }
  close(fd);
  return reply;
}

// The boards on a free loopback port with a database of their own, verifying with quorvex-boards.
class LiveBoards {
 public:
  explicit LiveBoards(Limits limits = Generous(), int workers = 1)
      : dir_(fs::temp_directory_path() / ("boards-test-" + std::to_string(::getpid()) + "-" + std::to_string(++made_))) {
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    store_ = std::make_unique<SqliteBoardStore>((dir_ / "boards.sqlite").string());
    workers_ = std::make_unique<VerificationWorkers>(*store_, GameBoards(), VerificationWorkers::Settings{QV_BOARDS, workers});
    ServerSettings settings;
    settings.port = 0;
    settings.assetsDir = qv::DefaultAssetsDir();
    settings.contentVersion = Content();
    settings.limits = limits;
    server_ = std::make_unique<BoardServer>(*store_, GameBoards(), settings, [this] { workers_->Wake(); });
    std::string error;
    EXPECT_TRUE(server_->Listen(error)) << error;
    workers_->Start();
    thread_ = std::thread([this] { server_->Serve(); });
  }
  ~LiveBoards() {
    server_->Stop();
    thread_.join();
    workers_->Stop();
    fs::remove_all(dir_);
  }

  int port() const { return server_->port(); }

  // Enough for a test that polls and submits at will.
  static Limits Generous() {
    Limits limits;
    limits.requestBurst = limits.registrationBurst = limits.submissionBurst = 100000;
    return limits;
  }

 private:
  static inline int made_ = 0;
  fs::path dir_;
  std::unique_ptr<SqliteBoardStore> store_;
  std::unique_ptr<VerificationWorkers> workers_;
  std::unique_ptr<BoardServer> server_;
  std::thread thread_;
};

TEST(BoardServer, AnHonestRunIsPlayedAgainAndEntersEveryBoardItCountsOn) {
  LiveBoards boards;
  BoardsClient client(boards.port());
  const auto [player, token] = client.Register();
  const auto [other, otherToken] = client.Register();
  EXPECT_EQ(player.size(), 16u);
  EXPECT_EQ(token.size(), 64u);
  EXPECT_NE(player, other);
  EXPECT_NE(token, otherToken);

  const json replay = Level1Replay();
  std::int64_t runs[3] = {};
  const char* ids[3] = {"quorvex_best_score", "quorvex_levels_completed", "quorvex_total_coins"};
  for (int i = 0; i < 3; ++i) {
    const auto queued = client.Post("/v1/runs", Submission(player, ids[i], replay), token);
    ASSERT_EQ(queued.status, 202) << queued.body;
    EXPECT_EQ(queued.body["state"], "queued");
    runs[i] = queued.body["run"].get<std::int64_t>();
  }
  for (int i = 0; i < 3; ++i) EXPECT_EQ(client.Verdict(runs[i], token)["state"], "accepted") << ids[i];
  // The same run once more is no new run.
  EXPECT_EQ(client.Post("/v1/runs", Submission(player, ids[2], replay), token).status, 409);
  // A run is its player's to look at.
  EXPECT_EQ(client.Get("/v1/runs/" + std::to_string(runs[0]), otherToken).status, 401);

  const json top = client.Get("/v1/boards/quorvex_best_score?top=5").body;
  ASSERT_EQ(top["entries"].size(), 1u) << top;
  EXPECT_EQ(top["entries"][0], (json{{"rank", 1}, {"player", player}, {"value", 10800}}));
  EXPECT_EQ(client.Get("/v1/boards/quorvex_levels_completed/players/" + player + "?span=3").body["entries"][0]["value"], 1);
  EXPECT_EQ(client.Get("/v1/boards/quorvex_total_coins/players/" + other).status, 404);
  const json ranks = client.Get("/v1/players/" + player + "/ranks").body;
  EXPECT_EQ(ranks["ranks"].size(), 3u) << ranks;
  EXPECT_EQ(ranks["ranks"][0], (json{{"board", "quorvex_best_score"}, {"rank", 1}, {"value", 10800}}));
  EXPECT_EQ(client.Get("/v1/content").body["content"], Content());
}

TEST(BoardServer, RunsThatDoNotEndAsClaimedAreRefusedAndKeptWithTheirReason) {
  LiveBoards boards;
  BoardsClient client(boards.port());
  const auto [player, token] = client.Register();
  const json honest = Level1Replay();

  // The claim raised, the replay as played.
  const auto tampered = client.Post("/v1/runs", Submission(player, "quorvex_best_score", honest, 99999), token);
  ASSERT_EQ(tampered.status, 202) << tampered.body;
  // The replay's own outcome raised with the claim, and its finger taken off the ship after a few seconds.
  json edited = honest;
  edited["outcome"]["score"] = 20000;
  json input = json::array();
  for (const json& in : honest["input"])
    if (in[0].get<int>() < 600) input.push_back(in);
  edited["input"] = input;
  const auto forged = client.Post("/v1/runs", Submission(player, "quorvex_best_score", edited, 20000), token);
  ASSERT_EQ(forged.status, 202) << forged.body;

  const json tamperedVerdict = client.Verdict(tampered.body["run"], token);
  EXPECT_EQ(tamperedVerdict["state"], "refused");
  EXPECT_EQ(tamperedVerdict["reason"], "the run ended with score 10800, not the claimed 99999");
  const json forgedVerdict = client.Verdict(forged.body["run"], token);
  EXPECT_EQ(forgedVerdict["state"], "refused");
  EXPECT_EQ(forgedVerdict.value("reason", "").rfind("the run ", 0), 0u) << forgedVerdict;

  // Refused before being played: other content, a replay past the time cap, a scene that is no
  // level, a lost run on the levels board.
  json other = Submission(player, "quorvex_best_score", honest);
  other["content"] = std::string(64, '0');
  json tooLong = Submission(player, "quorvex_best_score", honest);
  tooLong["replay"]["frames"] = 60 * 901;
  json menu = Submission(player, "quorvex_best_score", honest);
  menu["replay"]["scene"] = "Main";
  json lost = Submission(player, "quorvex_levels_completed", honest);
  lost["claim"]["won"] = false;
  const std::pair<json, std::string> early[] = {
      {other, "the run was played on other content (version 0000"},
      {tooLong, "has a frame count that is not 0 to the 900 s of play"},
      {menu, "the replay's scene Main is no level of the game"},
      {lost, "only a level won counts on quorvex_levels_completed"},
  };
  for (const auto& [body, says] : early) {
    const auto refused = client.Post("/v1/runs", body, token);
    EXPECT_EQ(refused.status, 422) << refused.body;
    EXPECT_NE(refused.body.value("error", "").find(says), std::string::npos) << refused.body;
    const json kept = client.Get("/v1/runs/" + std::to_string(refused.body.value("run", 0)), token).body;
    EXPECT_EQ(kept["state"], "refused") << kept;
    EXPECT_EQ(kept["reason"], refused.body["error"]);
  }
  EXPECT_TRUE(client.Get("/v1/boards/quorvex_best_score").body["entries"].empty());
}

TEST(BoardServer, AnEndlessRunCountsWithTheWaveItReached) {
  // The pilot plays endless until the ship falls; its replay is recorded for this test.
  const fs::path file = fs::temp_directory_path() / ("boards-endless-" + std::to_string(::getpid()) + ".json");
  const std::string record = std::string(QV_BINARY) + " --headless --scene Endless --seed 3 --record " + file.string() + " >/dev/null";
  ASSERT_EQ(std::system(record.c_str()), 0);
  std::ifstream in(file);
  const json replay = json::parse(in);
  fs::remove(file);
  ASSERT_EQ(replay["scene"], "Endless");

  LiveBoards boards;
  BoardsClient client(boards.port());
  const auto [player, token] = client.Register();
  const json& outcome = replay["outcome"];
  auto claim = [&](int wave) {
    json body = Submission(player, "quorvex_best_score", replay, outcome["score"]);
    body["claim"] = {{"won", outcome["won"]}, {"score", outcome["score"]}, {"coins", outcome["coins"]}, {"wave", wave}};
    return body;
  };
  // The wave is read from the replayed run: a claim one wave short of it is refused, and once
  // that is known the true wave is accepted.
  const auto wrong = client.Post("/v1/runs", claim(1), token);
  ASSERT_EQ(wrong.status, 202) << wrong.body;
  const std::string reason = client.Verdict(wrong.body["run"], token).value("reason", "");
  const std::string says = "the run reached wave ";
  ASSERT_EQ(reason.rfind(says, 0), 0u) << reason;
  const int wave = std::stoi(reason.substr(says.size()));
  EXPECT_GT(wave, 1);
  const auto right = client.Post("/v1/runs", claim(wave), token);
  ASSERT_EQ(right.status, 202) << right.body;
  EXPECT_EQ(client.Verdict(right.body["run"], token)["state"], "accepted");
  EXPECT_EQ(client.Get("/v1/boards/quorvex_best_score").body["entries"][0]["value"], outcome["score"]);
}

TEST(BoardServer, BadRequestsGetTheirStatusAndAMessage) {
  LiveBoards boards;
  BoardsClient client(boards.port());
  const auto [player, token] = client.Register();
  const json good = Submission(player, "quorvex_best_score", Level1Replay());
  auto without = [&](const char* field) {
    json body = good;
    body.erase(field);
    return body;
  };
  json badClaim = good;
  badClaim["claim"]["score"] = -5;
  json unknownBoard = good;
  unknownBoard["board"] = "quorvex_fastest";
  struct Case {
    const char* what;
    BoardsClient::Answer answer;
    int status;
  };
  const Case cases[] = {
      {"no token", client.Post("/v1/runs", good), 401},
      {"another's token", client.Post("/v1/runs", good, std::string(64, 'a')), 401},
      {"an unknown player", client.Post("/v1/runs", without("player"), token), 400},
      {"no replay", client.Post("/v1/runs", without("replay"), token), 400},
      {"no claim", client.Post("/v1/runs", without("claim"), token), 400},
      {"a negative score", client.Post("/v1/runs", badClaim, token), 400},
      {"an unknown board", client.Post("/v1/runs", unknownBoard, token), 404},
      {"an unknown board read", client.Get("/v1/boards/quorvex_fastest"), 404},
      {"a top of 1000", client.Get("/v1/boards/quorvex_best_score?top=1000"), 400},
      {"a span that is no number", client.Get("/v1/boards/quorvex_best_score/players/" + player + "?span=x"), 400},
      {"an unknown player's ranks", client.Get("/v1/players/0123456789abcdef/ranks"), 404},
      {"an unknown run", client.Get("/v1/runs/424242", token), 404},
      {"no such endpoint", client.Get("/v1/leaderboards"), 404},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.answer.status, c.status) << c.what << ": " << c.answer.body;
    EXPECT_TRUE(c.answer.body.contains("error") && c.answer.body["error"].is_string()) << c.what << ": " << c.answer.body;
  }

  // Malformed bodies, sent as they are.
  for (const std::string& body : {std::string("{\"player\":"), std::string("[1,2]"), std::string(100000, '[')}) {
    const auto result = client.http().Post("/v1/runs", {{"Authorization", "Bearer " + token}}, body, "application/json");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 400) << body.substr(0, 20);
    EXPECT_EQ(json::parse(result->body, nullptr, false)["error"], "the request body is not a JSON object");
  }
  // Oversized ones, and ones of no announced length, are answered before a byte of their body is read.
  const std::string runs = "POST /v1/runs HTTP/1.1\r\nHost: boards\r\nContent-Type: application/json\r\n";
  const std::string players = "POST /v1/players HTTP/1.1\r\nHost: boards\r\n";
  const std::pair<std::string, std::string> unread[] = {
      {runs + "Content-Length: " + std::to_string(BoardServer::kMaxSubmission + 1) + "\r\n\r\n", "413"},
      {players + "Content-Length: " + std::to_string(BoardServer::kMaxOtherRequest + 1) + "\r\n\r\n", "413"},
      {players + "\r\n", "411"},
      {runs + "Transfer-Encoding: chunked\r\n\r\n", "411"},
  };
  for (const auto& [head, status] : unread) {
    const std::string reply = RawExchange(boards.port(), head);
    EXPECT_EQ(reply.substr(0, 12), "HTTP/1.1 " + status) << head;
    EXPECT_NE(reply.find("{\"error\":\""), std::string::npos) << reply;
  }
}

TEST(BoardServer, AnAddressOrAPlayerOverItsRateIsToldWhenToComeBack) {
  Limits limits = LiveBoards::Generous();
  limits.registrationBurst = 2;
  limits.submissionBurst = 1;
  limits.requestBurst = 8;
  LiveBoards boards(limits, 0);
  BoardsClient client(boards.port());
  const auto [player, token] = client.Register();
  client.Register();
  const auto third = client.Post("/v1/players", json::object());
  EXPECT_EQ(third.status, 429);
  EXPECT_GE(std::stoi(third.retryAfter), 1);
  EXPECT_NE(third.body.value("error", "").find("too many registrations"), std::string::npos);

  json body = Submission(player, "quorvex_best_score", Level1Replay());
  EXPECT_EQ(client.Post("/v1/runs", body, token).status, 202);
  const auto again = client.Post("/v1/runs", body, token);
  EXPECT_EQ(again.status, 429);
  EXPECT_NE(again.body.value("error", "").find("too many runs from this player"), std::string::npos);

  int status = 0;
  for (int i = 0; i < 10 && status != 429; ++i) status = client.Get("/v1/content").status;
  EXPECT_EQ(status, 429);
}

TEST(BoardServer, ARunQueuedWhenTheServerWasKilledIsVerifiedAfterItsRestart) {
  const fs::path dir = fs::temp_directory_path() / ("boards-kill-test-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  std::string player, token;
  std::int64_t run = 0;
  {
    BoardServerProcess idle(dir, 0);  // verifies nothing: the run stays queued
    ASSERT_GT(idle.port(), 0);
    BoardsClient client(idle.port());
    std::tie(player, token) = client.Register();
    const auto queued = client.Post("/v1/runs", Submission(player, "quorvex_best_score", Level1Replay()), token);
    ASSERT_EQ(queued.status, 202) << queued.body;
    run = queued.body["run"];
    idle.Stop(SIGKILL);
  }
  BoardServerProcess restarted(dir, 1);
  ASSERT_GT(restarted.port(), 0);
  BoardsClient client(restarted.port());
  EXPECT_EQ(client.Verdict(run, token)["state"], "accepted");
  EXPECT_EQ(client.Get("/v1/boards/quorvex_best_score").body["entries"][0]["player"], player);
  restarted.Stop(SIGTERM);
  fs::remove_all(dir);
}

}  // namespace
