#include "app/WebGame.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstdio>
#include <iostream>
#include <optional>

#include "app/Autopilot.h"
#include "app/AutoplayRun.h"
#include "app/DesktopGame.h"
#include "platform/core/Application.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/prefs/Prefs.h"
#include "platform/services/share/ShareClipboard.h"
#include "platform/services/share/ShareService.h"
#include "platform/web/BrowserClipboard.h"
#include "platform/web/BrowserShareService.h"

namespace {

// What lives as long as the page.
struct WebRun {
  DesktopGame game;
  bool autoplay = false;
  Autopilot pilot;
  std::string scene;                  // the scene the console was last told of
  qv::Ref<qv::GameObject> manager;    // the battle being watched
  std::optional<LevelWatch> watch;    // until its run ends
};

EM_JS(void, TryToClosePage, (), {
  // Browsers let a page close itself only when a script opened it; otherwise nothing happens.
  window.close();
});

// Level scenes are "Level" and their number.
int LevelNumber(const std::string& scene) {
  int number = 0;
  return std::sscanf(scene.c_str(), "Level%d", &number) == 1 ? number : 0;
}

void WatchTheBattle(WebRun& run) {
  const std::string& scene = qv::Scene::Current().name();
  if (scene != run.scene) {
    std::cout << "autoplay: scene " << scene << std::endl;
    run.scene = scene;
  }
  // A new battle manager is a new run (a level loaded again by a replay has one too).
  qv::GameObject* manager = qv::GameObject::Find("GameManager");
  if (manager != run.manager.get()) {
    run.manager = manager;
    run.watch.reset();
    const int number = LevelNumber(scene);
    if (manager && number) run.watch.emplace(number);
  }
  if (!run.watch || !run.watch->Over()) return;
  const LevelResult r = run.watch->Result(0);
  std::cout << "autoplay: level " << r.level << (r.won ? " won" : " lost") << ", score " << r.score << ", coins "
            << r.coins << std::endl;
  run.watch.reset();  // one line per run
}

void Frame(void* state) {
  auto& run = *static_cast<WebRun*>(state);
  const bool goesOn = run.game.Frame();
  if (run.autoplay) WatchTheBattle(run);
  if (goesOn) return;
  if (qv::Application::isQuitRequested()) {
    // The game asked to end (the quit dialog's yes): the page closes if it may, else the game goes
    // back to its menu.
    qv::Application::ClearQuit();
    qv::Prefs::Save();
    TryToClosePage();
    qv::SceneManager::LoadScene(0);
    return;
  }
  // The page is going away.
  qv::Prefs::Save();
  emscripten_cancel_main_loop();
}

// A hidden tab may be closed without another frame: what the game wrote is saved now.
EM_BOOL SaveWhenHidden(int, const EmscriptenVisibilityChangeEvent* e, void*) {
  if (e->hidden) qv::Prefs::Save();
  return EM_FALSE;
}

}  // namespace

void RunWeb(const std::string& scene, bool autoplay) {
  qv::ShareService::Install(std::make_unique<qv::BrowserShareService>());
  auto* run = new WebRun;  // the page's own, never freed: the browser ends it with the page
  run->autoplay = autoplay;
  std::string error;
  if (!run->game.Start(scene, error)) {
    std::cerr << error << "\n";
    return;
  }
  // The window's game installed the desktop's clipboard; the page's replaces it.
  qv::ShareClipboard::Install(std::make_unique<qv::BrowserClipboard>());
  if (autoplay) {
    run->game.Drive(
        0,
        [run](float frameSeconds) {
          run->pilot.Fly(frameSeconds);
          return true;
        },
        {}, [run] { run->pilot.Reset(); });
  }
  emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, SaveWhenHidden);
  emscripten_set_main_loop_arg(Frame, run, 0, EM_TRUE);
}
