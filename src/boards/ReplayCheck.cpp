/*
 * Plays a recorded run again in the real engine and reports what came of it. PrepareVerifier must
 * have succeeded first, since it installs the content loader and services the engine runs on.
 * CheckReplay then parses the replay, sets up store, seed and screen, loads the scene and steps
 * frame by frame until the level is over or the recorded frames run out. The engine, its random
 * state and the services are global to the process, so one check runs at a time.
 */
#include "boards/ReplayCheck.h"

#include <istream>
#include <memory>
#include <nlohmann/json.hpp>
#include <ostream>

#include "app/AutoplayRun.h"
#include "app/Replay.h"
#include "app/ScratchStore.h"
#include "battle/GameManagerBehavior.h"
#include "boards/Boards.h"
#include "platform/content/Content.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/SceneManager.h"
#include "platform/render/Screen.h"
#include "platform/services/Config.h"
#include "platform/services/ads/RewardedVideoService.h"
#include "platform/services/ads/ScriptedBannerService.h"
#include "platform/services/ads/ScriptedVideoService.h"
#include "platform/services/http/HttpScript.h"
#include "platform/services/leaderboard/ScriptedLeaderboardService.h"
#include "platform/services/notification/NotificationToasts.h"
#include "platform/services/purchase/ScriptedPurchaseService.h"
#include "platform/services/share/ScriptedShareService.h"

using json = nlohmann::json;

namespace boards {

// An empty `error` from the configuration means success. It is loaded first because the ad
// settings at the end are read from it.
bool PrepareVerifier(std::string& error) {
  qv::Log::SetEcho(false);  // the game's own lines are no verdict
  error = qv::Config::Load(qv::Config::DefaultFile());
  if (!error.empty()) return false;
  qv::InstallContentLoader();
  // A run asks nothing of the outside: every service is one a script answers, and none is.
  qv::LeaderboardService::Install(std::make_unique<qv::ScriptedLeaderboardService>());
  qv::PurchaseService::Install(std::make_unique<qv::ScriptedPurchaseService>());
  qv::ShareService::Install(std::make_unique<qv::ScriptedShareService>());
  qv::NotificationService::Install(std::make_unique<qv::NotificationToasts>());
  qv::HttpService::Install(std::make_unique<qv::HttpScript>());
  qv::RewardedVideoService::Install(std::make_unique<qv::ScriptedVideoService>());
  qv::BannerAdService::Install(std::make_unique<qv::ScriptedBannerService>());
  qv::RewardedVideoService::Get().Initialize(qv::Config::Text("ads.gameId"), qv::Config::Number("ads.testMode", 0) != 0);
  return true;
}

int CheckReplay(std::istream& in, std::ostream& out) {
  auto say = [&](const json& reply, int status) {
    out << reply.dump() << "\n";
    return status;
  };
  // One byte more than the limit is asked for, so a replay of exactly the limit passes and a
  // longer one shows without being read to its end.
  std::string text(kMaxReplayBytes + 1, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  text.resize(static_cast<std::size_t>(in.gcount()));
  if (text.size() > kMaxReplayBytes) return say({{"error", "the replay is larger than the server takes"}}, 2);
  std::string error;
  const std::optional<Replay> replay = Replay::Parse(text, "", error);
  if (!replay) return say({{"error", error}}, 2);
  const std::unique_ptr<ScratchStore> store = ScratchStore::Make("boards", error);
  if (!store) return say({{"error", error}}, 1);
  // Seed and screen size are set before the scene loads, so whatever the scene draws or lays out
  // while loading already follows the replay.
  qv::Random::InitState(replay->seed);
  qv::Screen::SetSize(replay->screenWidth, replay->screenHeight);
  if (!qv::SceneManager::LoadNow(replay->scene)) return say({{"error", "the scene " + replay->scene + " does not load"}}, 2);
  ReplayPlayer player(*replay);
  LevelWatch watch(LevelOf(replay->scene));
  int frames = 0;
  bool ended = false;
  // Over() is asked before the frame count, so it is also asked once after the last frame: a level
  // that ends on exactly that frame still counts as ended.
  while (!(ended = watch.Over()) && frames < replay->frames) {
    player.BeforeFrame(frames);
    qv::Engine::Step(replay->frameTime);
    ++frames;
  }
  const LevelResult result = watch.Result(frames);
  const auto* manager = qv::FindComponent<GameManagerBehavior>("GameManager");
  const json reply = {{"ended", ended},        {"won", result.won},     {"score", result.score},
                      {"coins", result.coins}, {"time", result.time},   {"frames", frames},
                      {"wave", manager ? manager->Wave() : 0}};
  // The reply already holds copies of the result and the wave, so nothing reads `manager` after
  // the reset.
  qv::Engine::Reset();
  return say(reply, 0);
}

}  // namespace boards
