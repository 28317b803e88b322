/*
 * Holds at most one plain and one background scene request in a single static state and carries
 * them out when ProcessPending runs. The LoadScene and LoadSceneAsync calls only record a name.
 * ProcessPending picks the request that is due and passes it to LoadNow, which clears the live
 * scene of its non-persistent objects and lets the installed loader fill it. A loader has to be
 * set before the first load, or the load is logged and refused.
 */
#include "platform/core/SceneManager.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/core/Scene.h"

namespace qv {
namespace {

struct State {
  SceneManager::Loader loader;
  std::vector<std::string> buildOrder;
  // Empty when no plain load waits; a second LoadScene before the next ProcessPending replaces the
  // first.
  std::string pending;
  std::shared_ptr<AsyncOperation> async;
  std::string asyncName;
  int asyncFrames = 0;
};

State& S() {
  static State s;
  return s;
}

// An index outside the build order is logged and gives an empty name, which both overloads taking
// an index read as "no such scene".
std::string NameOfIndex(int index) {
  const auto& order = S().buildOrder;
  if (index < 0 || index >= static_cast<int>(order.size())) {
    Log::Write("Scene with build index " + std::to_string(index) + " couldn't be loaded: not in the build order");
    return {};
  }
  return order[index];
}

}  // namespace

void SceneManager::SetLoader(Loader loader) { S().loader = std::move(loader); }
void SceneManager::SetBuildOrder(std::vector<std::string> names) { S().buildOrder = std::move(names); }
const std::vector<std::string>& SceneManager::BuildOrder() { return S().buildOrder; }
int SceneManager::sceneCountInBuildSettings() { return static_cast<int>(S().buildOrder.size()); }

int SceneManager::BuildIndexOf(std::string_view name) {
  const auto& order = S().buildOrder;
  auto it = std::find(order.begin(), order.end(), name);
  return it == order.end() ? -1 : static_cast<int>(it - order.begin());
}

void SceneManager::LoadScene(std::string_view name) { S().pending = std::string(name); }

void SceneManager::LoadScene(int buildIndex) {
  std::string name = NameOfIndex(buildIndex);
  if (!name.empty()) S().pending = name;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string_view name) {
  auto op = std::make_shared<AsyncOperation>();
  S().async = op;
  S().asyncName = std::string(name);
  S().asyncFrames = 0;
  return op;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex) {
  std::string name = NameOfIndex(buildIndex);
  if (name.empty()) {
    auto failed = std::make_shared<AsyncOperation>();
    failed->isDone = true;
    return failed;
  }
  return LoadSceneAsync(name);
}

const Scene& SceneManager::GetActiveScene() { return Scene::Current(); }

bool SceneManager::LoadNow(const std::string& name) {
  State& s = S();
  Scene& scene = Scene::Current();
  // Checked before anything is unloaded, so without a loader the current scene stays as it was.
  if (!s.loader) {
    Log::Write("Scene '" + name + "' couldn't be loaded: no scene loader");
    return false;
  }
  scene.UnloadNonPersistent();
  // Set before the loader runs, so code it calls already sees the new name and index; a name
  // outside the build order gets index -1.
  scene.SetIdentity(name, BuildIndexOf(name));
  return s.loader(name, scene);
}

bool SceneManager::ProcessPending() {
  State& s = S();
  std::string name;
  if (!s.pending.empty()) {
    name = std::move(s.pending);
    s.pending.clear();
  } else if (s.async) {
    AsyncOperation& op = *s.async;
    // With kAsyncFrames at 3, progress reads 0.3, 0.6, then 0.9. The count stops there, so a load
    // waiting for allowSceneActivation stays at 0.9.
    s.asyncFrames = std::min(s.asyncFrames + 1, kAsyncFrames);
    op.progress = 0.9f * static_cast<float>(s.asyncFrames) / kAsyncFrames;
    if (s.asyncFrames < kAsyncFrames || !op.allowSceneActivation) return false;
    name = s.asyncName;
  }
  if (name.empty()) return false;
  // A plain load overrides a background one that has not finished.
  auto op = std::move(s.async);
  // Cleared before the load, so a request made while the loader runs is kept for a later call.
  s.async.reset();
  bool ok = LoadNow(name);
  if (op) {
    op->progress = 1;
    op->isDone = true;
  }
  return ok;
}

void SceneManager::Reset() {
  State& s = S();
  s.pending.clear();
  s.async.reset();
  s.asyncFrames = 0;
}

}  // namespace qv
