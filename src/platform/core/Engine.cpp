/*
 * Runs one frame by calling the scene, the registered systems and the routine scheduler in a fixed
 * sequence, after writing the frame's clock values to the shared Time state. Systems are kept
 * sorted by their order, and Step works on a copy of that list. Reset clears the scene, templates
 * and clocks before it resets the systems.
 */
#include "platform/core/Engine.h"

#include <algorithm>

#include "platform/core/RoutineScheduler.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/core/TimeHold.h"

namespace qv {

std::vector<EngineSystem*>& Engine::SystemList() {
  static std::vector<EngineSystem*> systems;
  return systems;
}

void Engine::AddSystem(EngineSystem* system) {
  auto& s = SystemList();
  if (std::find(s.begin(), s.end(), system) != s.end()) return;
  s.push_back(system);
  std::stable_sort(s.begin(), s.end(), [](auto* a, auto* b) { return a->order() < b->order(); });
}

void Engine::RemoveSystem(EngineSystem* system) { std::erase(SystemList(), system); }

void Engine::Step(float frameSeconds) {
  Time::State& t = Time::state();
  Scene& scene = Scene::Current();
  // The systems as the frame began (a system may register another during it), copied into a
  // buffer kept from frame to frame; a step taken inside a step copies its own.
  static auto& frameSystems = *new std::vector<EngineSystem*>();
  static bool stepping = false;
  std::vector<EngineSystem*> nestedSystems;
  std::vector<EngineSystem*>& systems = stepping ? nestedSystems : frameSystems;
  const bool outermost = !stepping;
  stepping = true;
  systems = Systems();

  t.frameCount += 1;
  t.unscaledDeltaTime = frameSeconds;
  TimeHold::BeginFrame();
  // A held frame or a zero time scale skips the fixed steps, while Update and Render still run
  // with a zero deltaTime and realtime moves on.
  const float scale = TimeHold::frameHeld() ? 0.0f : t.timeScale;
  t.deltaTime = frameSeconds * scale;
  t.realtime += frameSeconds;
  t.time += t.deltaTime;

  for (auto* s : systems) s->BeginFrame();

  if (scale > 0) {
    // With nothing left over, 0.05 s at scale 1 runs two steps and carries 0.01 s on; 0.5 s is cut
    // to 0.1 s and runs five. The 1e-9 keeps rounding from losing a step.
    t.fixedAccumulator = std::min<double>(t.fixedAccumulator + t.deltaTime, kMaxFixedPerFrame + 1e-9);
    const float frameDelta = t.deltaTime;
    while (t.fixedAccumulator + 1e-9 >= kFixedStep) {
      t.fixedAccumulator -= kFixedStep;
      // Code that reads deltaTime during a fixed step gets 0.02; the frame's value returns after
      // the loop.
      t.deltaTime = kFixedStep;
      scene.FixedUpdateAll();
      for (auto* s : systems) s->PhysicsStep(kFixedStep);
      RoutineScheduler::ResumeFixedUpdate();
    }
    t.deltaTime = frameDelta;
  }

  for (auto* s : systems) s->PointerEvents();

  scene.StartPending();
  scene.UpdateAll();

  RoutineScheduler::ResumeFrameWaits();

  for (auto* s : systems) s->Animate(t.deltaTime);
  scene.LateUpdateAll();

  for (auto* s : systems) s->Render();
  RoutineScheduler::ResumeEndOfFrame();

  scene.FlushDestroyed();
  SceneManager::ProcessPending();
  if (outermost) stepping = false;
}

void Engine::Reset() {
  Scene::Current().Clear();
  TemplateStore::Get().Clear();
  SceneManager::Reset();
  RoutineScheduler::Reset();
  Time::state() = Time::State{};
  TimeHold::Set(false);
  TimeHold::BeginFrame();
  // This walks the live list, so a system's Reset must not add or remove systems.
  for (auto* s : Systems()) s->Reset();
}

}  // namespace qv
