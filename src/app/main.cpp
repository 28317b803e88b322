#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "app/Arguments.h"
#include "app/AutoplayRun.h"
#include "app/DesktopGame.h"
#include "app/HeadlessGame.h"
#include "app/ReplayRun.h"
#include "app/ScratchStore.h"
#include "app/Scenario.h"
#ifdef __EMSCRIPTEN__
#include "app/WebGame.h"
#endif
#include "platform/content/Content.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/prefs/DataFolder.h"
#include "platform/prefs/DataFolderLock.h"
#include "platform/prefs/Prefs.h"
#include "platform/services/Config.h"
#include "platform/sdl/TtfTextMetrics.h"
#include "platform/services/Services.h"

namespace {

int CheckContent() {
  const std::string assets = qv::DefaultAssetsDir();
  std::cout << "checking " << assets << "\n";
  std::vector<std::string> errors = qv::CheckAllContent(assets);
  if (std::string error = qv::Config::Load(qv::Config::DefaultFile()); !error.empty()) errors.push_back(error);
  for (const auto& e : errors) std::cout << e << "\n";
  std::cout << (errors.empty() ? "content ok\n" : std::to_string(errors.size()) + " content error(s)\n");
  return errors.empty() ? 0 : 1;
}

// The autopilot's level runs count levels as won to reach the one they play: they keep their
// progress in a store of their own unless a data folder is given.
std::unique_ptr<ScratchStore> AutopilotStore() {
  std::string error;
  auto store = ScratchStore::Make("autoplay", error);
  if (!store) std::cerr << error << "; the run plays on the player's own store\n";
  return store;
}

// Two games on one data folder would each save over the other's progress, so a second one stops
// at once, before the player has earned anything it could not keep. Playing on with saving off
// would lose everything won in that session at the first save it skipped.
bool TakeTheDataFolder() {
  std::string error;
  switch (qv::LockDataFolder(qv::DataFolder(), error)) {
    case qv::FolderLock::Held:
      return true;
    case qv::FolderLock::TakenByAnother:
      std::cerr << "Another Quorvex is already running on the data folder " << qv::DataFolder()
                << ": close it first, or give this one another --data-dir\n";
      return false;
    case qv::FolderLock::Unavailable:
      break;
  }
  // A folder that cannot hold the lock file cannot take saves either; each save says so.
  qv::Log::Write("Data folder: " + error + "; playing on without keeping other games off it");
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  Arguments args = Arguments::Parse(std::vector<std::string>(argv + 1, argv + argc));
  if (!args.error.empty()) {
    std::cerr << args.error << "\n" << Arguments::Usage();
    return 2;
  }
  if (args.help) {
    std::cout << Arguments::Help();
    return 0;
  }
  if (args.version) {
    std::cout << Arguments::Version() << "\n";
    return 0;
  }
  for (const auto& [key, value] : args.config) qv::Config::Override(key, value);
  if (args.checkContent) return CheckContent();
  if (std::string error = qv::Config::Load(qv::Config::DefaultFile()); !error.empty()) {
    std::cerr << error << "\n";
    return 2;
  }
  if (!args.dataDir.empty()) qv::SetDataFolder(args.dataDir);
  // Replays, recordings and the autopilot's level runs play on a scratch store of their own;
  // everything else on the player's.
  const bool autopilotRun = args.script.empty() && args.replay.empty() && args.record.empty() && args.headless &&
                            (args.endless > 0 || !args.levels.empty()) && args.dataDir.empty();
  if (args.replay.empty() && args.record.empty() && !autopilotRun && !TakeTheDataFolder()) return 1;
  if (args.seed) qv::Random::InitState(*args.seed);
  qv::InstallContentLoader();
  // Text laid out by the game (the share panel's) is measured in the font it is drawn in, headless too.
  qv::TextMetrics::Install(std::make_unique<qv::TtfTextMetrics>());
  // The desktop game plays the watchable ads; headless runs answer from a script unless asked.
  const bool localAds = args.localAds || (!args.headless && args.script.empty());
  localAds ? qv::InstallLocalServices() : qv::InstallScriptedServices();

#ifdef __EMSCRIPTEN__
  // In a browser the page is the front end: the browser runs the game's frames from here on.
  RunWeb(args.scene, args.autoplay);
  return 0;
#endif
  int status = 0;
  // Kept until the last object of the run has gone.
  const std::unique_ptr<ScratchStore> scratch = autopilotRun ? AutopilotStore() : nullptr;
  if (!args.script.empty()) {
    status = RunScenario(args.script, args.frameTime, std::cout);
  } else if (!args.replay.empty()) {
    status = args.headless ? PlayReplay(args.replay, std::cout) : RunDesktopReplay(args.replay);
  } else if (!args.record.empty()) {
    if (args.scene.empty()) {
      std::cerr << "--record needs --scene: the scene the autopilot plays\n";
      return 2;
    }
    status = RecordAutoplay(args.scene, args.seed.value_or(1), args.frameTime, args.record, std::cout);
  } else if (args.headless && args.endless > 0) {
    status = RunEndlessAutoplay(args.endless, args.seed.value_or(1), args.frameTime, std::cout);
  } else if (args.headless && !args.levels.empty()) {
    std::vector<int> levels;
    if (!AutoplayRun::ParseLevels(args.levels, levels)) {
      std::cerr << "--levels needs a level or a range such as 1-23, not '" << args.levels << "'\n";
      return 2;
    }
    status = RunAutoplay(levels, args.seed.value_or(1), args.frameTime, std::cout);
  } else if (args.headless) {
    status = RunHeadless(args.scene, args.seconds, args.frameTime, args.autoplay, std::cout);
  } else {
    status = RunDesktop(args.scene, args.seconds, args.autoplay);
  }
  qv::Engine::Reset();
  qv::Prefs::Close();  // the orderly exit saves
  return status;
}
