#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/core/Coroutine.h"
#include "platform/core/Routine.h"

namespace qv {

// One started routine: its outermost frame, the frame waiting right now (a nested routine's, when
// one is awaited) and what it waits for.
struct RoutineTask : SlabAllocated {
  Routine::Handle root;
  std::coroutine_handle<> current;
  Component* owner = nullptr;
  RoutineTask* nextOfOwner = nullptr;
  uint64_t serial = 0;
  WaitKind kind = WaitKind::None;  // while listed in a wait list
  std::function<bool()> predicate;
  bool running = false;
  bool finished = false;
  bool cancelled = false;
};

// A task in a wait list, with what it waits for: a walk decides whether a timed wait is over from
// the list alone, so a frame with thousands of waiting routines reads none of their tasks.
struct WaitingRoutine {
  RoutineTask* task = nullptr;
  double until = 0;
  int sinceFrame = 0;
  WaitKind kind = WaitKind::None;
};

// Runs the waiting routines at their points of the frame. Each task waits in at most one list. A
// stopped task is dropped from its list when the list next looks at it: at once for the waits
// checked every frame, when its time is up for a timed wait, or at the next walk once stopped tasks
// make up half of the listed ones.
class RoutineScheduler {
 public:
  static RoutineHandle Start(Component* owner, Routine routine);
  static void Stop(Component* owner, RoutineHandle handle);
  static void StopAll(Component* owner);
  static void Suspend(RoutineTask* task, std::coroutine_handle<> at, WaitKind kind, double until,
                      std::function<bool()> predicate);

  static void ResumeFrameWaits();  // next frame, seconds, real seconds, wait-until
  static void ResumeEndOfFrame();
  static void ResumeFixedUpdate();
  static size_t WaitingCount();
  // Frees every waiting task; only after every owner is gone (Engine::Reset), when all are stopped.
  static void Reset();

 private:
  static void Own(RoutineTask* task);
  static void Disown(RoutineTask* task);
  static void Run(RoutineTask* task);
  static void Cancel(RoutineTask* task);
  static void Retire(RoutineTask* task);
  static bool Due(const WaitingRoutine& wait);
  static void ResumeList(std::vector<WaitingRoutine>& list, std::vector<WaitingRoutine>& spare, bool checkDue);
};

}  // namespace qv
