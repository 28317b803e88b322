#pragma once

#include <vector>

namespace qv {

// Where each engine system runs within a phase of the frame, earliest first. Every system has a
// place of its own, so the order never hangs on which one happened to be made first.
enum class SystemOrder : int {
  Input,               // the frame's pointer and keys, before anything reads them
  Drawing,
  AudioClock,          // playing sounds' clocks, before anything starts or stops one
  ColliderPointer,     // OnMouse* on colliders before the interface's clicks (the ship is grabbed
  UiPointer,           // through the overlay shown while the finger is lifted)
  Physics,
  VideoOverlay,
  BannerOverlay,
  NotificationToasts,
  Animation,
  Http,
  SoundDevice,
  AdCover,             // only ends the covers of a run on Engine::Reset
};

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
  virtual SystemOrder order() const = 0;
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
  // The registered systems in the order the frame calls them.
  static const std::vector<EngineSystem*>& Systems() { return SystemList(); }

  static constexpr float kFixedStep = 0.02f;
  static constexpr float kMaxFixedPerFrame = 0.1f;

 private:
  static std::vector<EngineSystem*>& SystemList();
};

}  // namespace qv
