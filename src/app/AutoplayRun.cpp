#include "app/AutoplayRun.h"

#include <chrono>
#include <cstdio>
#include <ostream>

#include "app/Autopilot.h"
#include "platform/core/Engine.h"
#include "platform/core/Random.h"
#include "platform/core/SceneManager.h"

namespace {

bool Shown(const qv::Ref<qv::GameObject>& panel) { return panel && panel->activeInHierarchy(); }

}  // namespace

LevelResult AutoplayRun::PlayLevel(int level, double limitSeconds) {
  // Each level draws from its own seed, so a level plays the same alone or in a row.
  qv::Random::InitState(seed_ * 1000003u + uint64_t(level));
  const auto start = std::chrono::steady_clock::now();
  if (!qv::SceneManager::LoadNow("Level" + std::to_string(level))) return {level, false, 0, 0, 0, -1, 0};
  Autopilot pilot;
  LevelResult result = PlayLoaded(level, int(limitSeconds / frameTime_), [&](int) { pilot.Fly(frameTime_); });
  pilot.Reset();
  result.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return result;
}

LevelResult AutoplayRun::PlayLoaded(int level, int frameLimit, const std::function<void(int)>& beforeFrame) {
  LevelWatch watch(level);
  int frames = 0;
  while (!watch.Over() && frames < frameLimit) {
    beforeFrame(frames);
    qv::Engine::Step(frameTime_);
    ++frames;
  }
  return watch.Result(frames);
}

LevelWatch::LevelWatch(int level) : level_(level) {
  qv::GameObject* managerObject = qv::GameObject::Find("GameManager");
  manager_ = managerObject ? managerObject->GetComponent<GameManagerBehavior>() : nullptr;
}

bool LevelWatch::Over() {
  if (!manager_) return true;
  won_ = Shown(manager_->panel_Victory);
  return won_ || Shown(manager_->panel_LevelFailedUIController);
}

LevelResult LevelWatch::Result(int frames) const {
  LevelResult result;
  result.level = level_;
  result.won = won_;
  result.frames = frames;
  if (manager_) {
    result.score = manager_->Score();
    result.time = manager_->TIME();
  }
  result.coins = GameManagerBehavior::CoinsEarn;
  return result;
}

bool AutoplayRun::ParseLevels(const std::string& text, std::vector<int>& levels) {
  int first = 0, last = 0;
  char dash = 0;
  char extra = 0;
  const int n = std::sscanf(text.c_str(), "%d%c%d%c", &first, &dash, &last, &extra);
  if (n == 1) last = first;
  else if (n != 3 || dash != '-') return false;
  if (first < 1 || last < first) return false;
  levels.clear();
  for (int level = first; level <= last; ++level) levels.push_back(level);
  return true;
}

void AutoplayRun::Print(const LevelResult& r, std::ostream& out) {
  char line[160];
  std::snprintf(line, sizeof line, "level %2d  %-4s  score %7d  time %4d s  coins %4d  frames %6d  wall %.3f s\n",
                r.level, r.won ? "won" : "lost", r.score, r.time, r.coins, r.frames, r.wallSeconds);
  out << line;
}

int RunAutoplay(const std::vector<int>& levels, uint64_t seed, float frameTime, std::ostream& out) {
  AutoplayRun run(seed, frameTime);
  for (int level : levels) {
    const LevelResult result = run.PlayLevel(level);
    if (result.frames < 0) {
      out << "level " << level << ": the scene could not be loaded\n";
      return 1;
    }
    AutoplayRun::Print(result, out);
  }
  return 0;
}
