#pragma once

#include <vector>

namespace qv {

// A part of the engine that the frame drives at fixed points (physics, input, UI events,
// animation, drawing). Systems register themselves when they are first needed.
class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  virtual void BeginFrame() {}                  // 1: input
  virtual void PhysicsStep(float /*dt*/) {}     // 2: after each round of FixedUpdate
  virtual void PointerEvents() {}               // 3: clicks, drags, OnMouse*
  virtual void Animate(float /*dt*/) {}         // 6: animators and particles, before LateUpdate
  virtual void Render() {}                      // 7
  // Engine::Reset: forget everything held for the run that ended (held pointers, queued events).
  virtual void Reset() {}
  // Lower runs first within a step.
  virtual int order() const { return 0; }
};

// The frame loop, the same for the headless and the desktop front end:
//   1 input; 2 fixed steps (FixedUpdate, physics, trigger callbacks, routines waiting for the
//   physics step) per 0.02 s of scaled time, at most 0.1 s per frame; 3 pointer events; 4 Start of
//   new components, Update; 5 routines waiting for the next frame or for seconds; 6 animators,
//   particles, LateUpdate; 7 render, routines waiting for the end of the frame; 8 deferred
//   destroys, then a pending scene load.
class Engine {
 public:
  static void Step(float frameSeconds);
  static void AddSystem(EngineSystem* system);
  static void RemoveSystem(EngineSystem* system);
  // Ends everything: objects (persistent ones too), templates, routines, clocks. Tests start from
  // here.
  static void Reset();

  static constexpr float kFixedStep = 0.02f;
  static constexpr float kMaxFixedPerFrame = 0.1f;

 private:
  static std::vector<EngineSystem*>& Systems();
};

}  // namespace qv
