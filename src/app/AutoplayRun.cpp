/*
 * Plays battles headless by stepping the engine in loops, with taps and drags on the menus and the
 * autopilot's finger in a battle. The way in from the map or the menu raises the stored progress,
 * loads a scene, presses its buttons and hands the battle to FlyBattle. There a LevelWatch is
 * asked before each frame flown whether an end panel shows. The scene must be loaded before a
 * watch is made, because the watch looks for its battle once, in its constructor. A blocked way is
 * told through the error string, so callers test that before they use the result.
 */
#include "app/AutoplayRun.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ostream>

#include "app/Autopilot.h"
#include "app/Finger.h"
#include "platform/core/Engine.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/prefs/Prefs.h"
#include "platform/services/ads/ScriptedVideoService.h"
#include "progress/SelectLevel.h"
#include "shared/StoredKeys.h"

namespace {

// An unset panel counts as not shown, so callers need no check of their own.
bool Shown(const qv::Ref<qv::GameObject>& panel) { return panel && panel->activeInHierarchy(); }

// The battle of the scene loaded now, if it has one.
GameManagerBehavior* BattleManager() {
  return qv::FindComponent<GameManagerBehavior>("GameManager");
}

}  // namespace

LevelResult AutoplayRun::PlayLoaded(int level, int frameLimit, const std::function<void(int)>& beforeFrame) {
  LevelWatch watch(level);
  int frames = 0;
  // Over is asked before the frame limit, so a panel that shows on the last allowed frame still
  // counts.
  while (!watch.Over() && frames < frameLimit) {
    beforeFrame(frames);
    qv::Engine::Step(frameTime_);
    ++frames;
  }
  return watch.Result(frames);
}

// A watch made in a scene without a battle keeps a null manager and reports the end at its first
// look.
LevelWatch::LevelWatch(int level) : level_(level), manager_(BattleManager()) {}

bool LevelWatch::Over() {
  if (!manager_) return true;
  // The counter belongs to the run from the battle's first frame, which clears what an earlier
  // run left in it; only a later drop is a lost run's coins being forgotten.
  if (++looks_ > 2 && GameManagerBehavior::CoinsEarn < coinsSeen_) coinsBefore_ += coinsSeen_;
  // Example: a leftover 30 at the first look and 0 at the second add nothing. Later the counter
  // reads 12 and drops to 0, so 12 moves to coinsBefore_; 5 more coins then make 12 + 5 = 17 in
  // the result.
  coinsSeen_ = GameManagerBehavior::CoinsEarn;
  won_ = Shown(manager_->panel_Victory);
  return won_ || Shown(manager_->panel_LevelFailedUIController);
}

const qv::GameObject* LevelWatch::failurePanel() const {
  return manager_ && Shown(manager_->panel_LevelFailedUIController) ? manager_->panel_LevelFailedUIController.get() : nullptr;
}

// Score and clock are read from the manager at this moment, while the win and the coins are those
// of the last call to Over. Without a manager, score and time stay 0.
LevelResult LevelWatch::Result(int frames) const {
  LevelResult result;
  result.level = level_;
  result.won = won_;
  result.frames = frames;
  if (manager_) {
    result.score = manager_->Score();
    result.time = manager_->TIME();
  }
  result.coins = coinsBefore_ + coinsSeen_;
  return result;
}

namespace {

// Next is asked before each step, so a move is in place when the engine runs that frame.
void Run(FingerMoves& finger, float frameTime) {
  while (finger.Next()) qv::Engine::Step(frameTime);
}

// A finger's tap on a button of the canvas: down on one frame, up on the next.
void Tap(const qv::GameObject& button, float frameTime) {
  FingerMoves finger;
  // The centre is taken once, before any step, and the button is not touched again: its press may
  // load another scene.
  finger.Tap(ScreenCentre(button));
  Run(finger, frameTime);
}

// Rounds up to whole frames: 0.5 s at 0.2 s a frame steps at t = 0, 0.2 and 0.4, three frames. The
// frame time must be above zero or the loop would not end.
void Wait(float seconds, float frameTime) {
  for (float t = 0; t < seconds; t += frameTime) qv::Engine::Step(frameTime);
}

}  // namespace

LevelResult AutoplayRun::PlayFromMap(int level, std::string& error, double limitSeconds) {
  // Seed 7 and level 3 give 7000024. The large factor keeps the levels of neighbouring seeds
  // apart, and seeding here makes a level's random numbers independent of the levels played before
  // it.
  qv::Random::InitState(seed_ * 1000003u + uint64_t(level));
  const auto start = std::chrono::steady_clock::now();
  // The -1 frames stay only when the way to the battle is blocked; otherwise FlyBattle's result
  // replaces all of this.
  LevelResult result{level, false, 0, 0, 0, -1, 0};
  // Progress is raised but not lowered: for level 5, a stored 2 becomes 4 and a stored 9 stays 9.
  qv::Prefs::SetInt(StoredKeys::kLevelCompleted, std::max(qv::Prefs::GetInt(StoredKeys::kLevelCompleted), level - 1));
  if (!qv::SceneManager::LoadNow("Map_Level")) {
    error = "the map could not be loaded";
    return result;
  }
  Wait(0.5f, frameTime_);
  const SelectLevel* map = qv::FindObjectOfType<SelectLevel>();
  // Levels count from 1 and the buttons from 0. The size is tested before the index is used, and
  // an empty entry goes to Usable as null.
  if (!map || level > int(map->btn_Level.size()) || !Usable(map->btn_Level[level - 1] ? map->btn_Level[level - 1]->gameObject() : nullptr)) {
    error = "the map shows no open button for level " + std::to_string(level);
    return result;
  }
  // A map scrolled on by a player's progress may show another part than this level's button.
  const qv::GameObject& button = *map->btn_Level[level - 1]->gameObject();
  // The centre is measured again after each drag and its pause. Twelve drags are the limit, so a
  // button that stays out of view cannot hold the run here.
  for (int drag = 0; drag < 12 && !WellInView(ScreenCentre(button)); ++drag) {
    FingerMoves finger;
    DragTowardsMiddle(finger, button);
    Run(finger, frameTime_);
    Wait(0.2f, frameTime_);
  }
  Tap(button, frameTime_);
  Wait(0.5f, frameTime_);
  qv::Transform* play = map->panelStart ? map->panelStart->transform()->Find("Window/Play") : nullptr;
  if (!play || !Usable(play->gameObject())) {
    error = "the pre-play panel of level " + std::to_string(level) + " shows no PLAY button";
    return result;
  }
  Tap(*play->gameObject(), frameTime_);
  const std::string scene = "Level" + std::to_string(level);
  // The scene may take some frames to change. After 600 steps without it the test below reports
  // the failure.
  for (int i = 0; i < 600 && qv::Scene::Current().name() != scene; ++i) qv::Engine::Step(frameTime_);
  if (qv::Scene::Current().name() != scene) {
    error = "PLAY did not open " + scene;
    return result;
  }
  result = FlyBattle(level, limitSeconds, [] { return false; });
  // Set after the flight, because FlyBattle returns a whole new result. It covers the map and the
  // loading too.
  result.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return result;
}

LevelResult AutoplayRun::FlyBattle(int level, double limitSeconds, const std::function<bool()>& stop) {
  auto* videos = qv::ScriptedVideoService::Installed();
  if (videos) videos->SetReady(true);
  Autopilot pilot;
  LevelWatch watch(level);
  // Cut to whole frames: 10 s at 0.03 s a frame gives 333. A limit of zero or less flies no frame
  // at all.
  const int frameLimit = int(limitSeconds / frameTime_);
  int frames = 0;
  bool revived = false;
  while (frames < frameLimit && !stop()) {
    // This comes before the panel check: once a revive was taken, a failure panel still showing
    // ends the flight, so the video must be answered first.
    if (videos && videos->videoOnScreen()) videos->Answer(qv::ShowResult::Finished);  // watched to the end
    if (watch.Over()) {
      const qv::GameObject* panel = watch.failurePanel();
      qv::Transform* revive = panel ? panel->transform()->Find("Board/btn_TakeHeath") : nullptr;
      // A scene with no battle leaves here too: Over is true and there is no failure panel to
      // search.
      if (revived || watch.won() || !revive) break;
      // The panel counts its figures up first; the revive button may take a moment to show.
      for (int wait = 0; wait < int(10 / frameTime_) && !Usable(revive->gameObject()); ++wait, ++frames)
        battleStep_(frameTime_);
      // The wait ends with a usable button or after 10 s; this tells which. Its frames count
      // towards the limit.
      if (!Usable(revive->gameObject())) break;
      revived = true;
      pilot.Reset();  // the finger leaves the ship for a frame, then presses the button
      battleStep_(frameTime_);
      Tap(*revive->gameObject(), frameTime_);
      // One frame with the finger up, then two for the tap. The tap steps the engine directly, so
      // a step set by SetBattleStep does not see those two.
      frames += 3;
      continue;
    }
    pilot.Fly(frameTime_);
    battleStep_(frameTime_);
    ++frames;
  }
  // However the loop ended, the finger is lifted, so the next tap does not begin with one still on
  // the ship.
  pilot.Reset();
  LevelResult result = watch.Result(frames);
  result.revived = revived;
  return result;
}

bool AutoplayRun::OpenEndless(std::string& error) {
  qv::Prefs::SetInt(StoredKeys::kLevelCompleted, std::max(qv::Prefs::GetInt(StoredKeys::kLevelCompleted), 4));
  if (!qv::SceneManager::LoadNow("Main")) {
    error = "the menu could not be loaded";
    return false;
  }
  Wait(0.5f, frameTime_);
  if (!TapButton("Canvas/ViewMain/Buttons/BtnEndless", frameTime_)) {
    error = "the menu shows no open ENDLESS button";
    return false;
  }
  auto* videos = qv::ScriptedVideoService::Installed();
  // A video that shows between the press and the scene is answered as watched, for at most 600
  // steps.
  for (int i = 0; i < 600 && qv::Scene::Current().name() != "Endless"; ++i) {
    if (videos && videos->videoOnScreen()) videos->Answer(qv::ShowResult::Finished);
    qv::Engine::Step(frameTime_);
  }
  if (qv::Scene::Current().name() != "Endless") {
    error = "ENDLESS did not open the endless scene";
    return false;
  }
  return true;
}

LevelResult AutoplayRun::PlayEndless(int wave, std::string& error, double limitSeconds) {
  qv::Random::InitState(seed_);
  const auto start = std::chrono::steady_clock::now();
  LevelResult result{0, false, 0, 0, 0, -1, 0};
  if (!OpenEndless(error)) return result;
  const qv::Ref<GameManagerBehavior> manager = BattleManager();
  // The wave is tested before each frame, so the flight stops without stepping further once it is
  // reached. The manager is tested as well, since it may be gone by then.
  result = FlyBattle(0, limitSeconds, [&] { return manager && manager->Wave() >= wave; });
  result.level = manager ? manager->Wave() : 0;
  result.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return result;
}

EndlessSession AutoplayRun::PlayEndlessFor(double seconds, std::string& error, const std::function<void()>& eachFrame) {
  qv::Random::InitState(seed_);
  EndlessSession session;
  const double start = qv::Time::realtimeAsDouble();
  // The clock starts before the menu is loaded, so the way to the first battle uses up part of the
  // time.
  const double end = start + seconds;
  if (!OpenEndless(error)) return session;
  auto* videos = qv::ScriptedVideoService::Installed();
  for (;;) {
    const qv::Ref<GameManagerBehavior> manager = BattleManager();
    ++session.runs;
    // Each run gets only the time that is left. The stop function never stops the flight; it is
    // there to call eachFrame.
    const LevelResult run = FlyBattle(0, end - qv::Time::realtimeAsDouble(), [&] {
      eachFrame();
      return false;
    });
    session.revives += run.revived;
    session.runClock += run.time;
    if (manager) session.bestWave = std::max(session.bestWave, manager->Wave());
    // With less than a frame left there is no use in a replay. Past this line the run ended before
    // its time was up.
    if (qv::Time::realtimeAsDouble() + frameTime_ >= end) break;
    // The run is over for good (lost after its revive, or won at the last wave): the end panel's
    // replay starts endless again.
    const qv::GameObject* panel = nullptr;
    if (manager && Shown(manager->panel_LevelFailedUIController)) panel = manager->panel_LevelFailedUIController.get();
    else if (manager && Shown(manager->panel_Victory)) panel = manager->panel_Victory.get();
    qv::Transform* replay = panel ? panel->transform()->Find("Board/btn_Replay") : nullptr;
    Wait(1, frameTime_);  // the player takes in the panel before pressing
    for (int wait = 0; replay && wait < int(10 / frameTime_) && !Usable(replay->gameObject()); ++wait)
      qv::Engine::Step(frameTime_);
    if (!replay || !Usable(replay->gameObject())) {
      error = "endless run " + std::to_string(session.runs) + " ended with no replay button showing";
      break;
    }
    Tap(*replay->gameObject(), frameTime_);
    // Waits for the old battle to go and a new one to appear. Looking only for a battle would be
    // satisfied at once by the old one, still standing until its scene is replaced.
    for (int i = 0; i < 600 && (manager || !BattleManager()); ++i) {
      if (videos && videos->videoOnScreen()) videos->Answer(qv::ShowResult::Finished);
      qv::Engine::Step(frameTime_);
    }
    if (manager || !BattleManager() || qv::Scene::Current().name() != "Endless") {
      error = "the replay of endless run " + std::to_string(session.runs) + " did not start endless again";
      break;
    }
  }
  // Reached after an error as well, so a session cut short still reports the time it played.
  session.seconds = qv::Time::realtimeAsDouble() - start;
  return session;
}

bool TapButton(const std::string& path, float frameTime) {
  qv::GameObject* button = qv::GameObject::Find(path);
  if (!Usable(button)) return false;
  Tap(*button, frameTime);
  return true;
}

bool AutoplayRun::ParseLevels(const std::string& text, std::vector<int>& levels) {
  int first = 0, last = 0;
  char dash = 0;
  char extra = 0;
  // The count tells the forms apart: "5" gives 1, "1-23" gives 3, "5-" gives 2 and "1-23x" gives
  // 4, as `extra` catches what follows the range.
  const int n = std::sscanf(text.c_str(), "%d%c%d%c", &first, &dash, &last, &extra);
  if (n == 1) last = first;
  else if (n != 3 || dash != '-') return false;
  if (first < 1 || last < first) return false;
  // Cleared only after the text has passed, so a refused text leaves the caller's list as it was.
  levels.clear();
  for (int level = first; level <= last; ++level) levels.push_back(level);
  return true;
}

// A level that ran out of time prints as lost, since only the victory panel sets won.
void AutoplayRun::Print(const LevelResult& r, std::ostream& out) {
  char line[160];
  std::snprintf(line, sizeof line, "level %2d  %-4s  score %7d  time %4d s  coins %4d  frames %6d  wall %.3f s\n",
                r.level, r.won ? "won" : "lost", r.score, r.time, r.coins, r.frames, r.wallSeconds);
  out << line;
}

int RunEndlessAutoplay(int wave, uint64_t seed, float frameTime, std::ostream& out) {
  std::string error;
  const LevelResult result = AutoplayRun(seed, frameTime).PlayEndless(wave, error);
  if (!error.empty()) {
    out << "endless: " << error << "\n";
    return 1;
  }
  char line[160];
  std::snprintf(line, sizeof line, "endless  wave %3d  score %7d  time %4d s  coins %4d  frames %6d  wall %.3f s\n",
                result.level, result.score, result.time, result.coins, result.frames, result.wallSeconds);
  out << line;
  return 0;
}

// The first blocked level ends the whole run; the lines of the levels before it are already
// printed. Stored progress carries over from level to level.
int RunAutoplay(const std::vector<int>& levels, uint64_t seed, float frameTime, std::ostream& out) {
  AutoplayRun run(seed, frameTime);
  for (int level : levels) {
    std::string error;
    const LevelResult result = run.PlayFromMap(level, error);
    if (!error.empty()) {
      out << "level " << level << ": " << error << "\n";
      return 1;
    }
    AutoplayRun::Print(result, out);
  }
  return 0;
}
