#include "platform/core/Routine.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/RoutineScheduler.h"
#include "platform/core/Time.h"

namespace qv {
namespace {

struct Lists {
  std::vector<RoutineTask*> frame;
  std::vector<RoutineTask*> endOfFrame;
  std::vector<RoutineTask*> fixed;
  // Each list's walked buffer, for its next walk.
  std::vector<RoutineTask*> frameSpare;
  std::vector<RoutineTask*> endOfFrameSpare;
  std::vector<RoutineTask*> fixedSpare;
  std::vector<std::unique_ptr<RoutineTask>> freeTasks;  // ended ones, for the next routines
  uint64_t nextSerial = 1;
};

Lists& L() {
  static Lists& lists = *new Lists();  // never destroyed: scenes torn down at exit still stop routines
  return lists;
}

RoutineTask* NewTask() {
  auto& free = L().freeTasks;
  if (free.empty()) return new RoutineTask();
  RoutineTask* task = free.back().release();
  free.pop_back();
  return task;
}

void FreeTask(RoutineTask* task) {
  *task = RoutineTask{};
  L().freeTasks.emplace_back(task);
}

// Tolerance for comparing the scaled clock with a wake-up time, so that 60 frames of 1/60 s make
// exactly one second.
constexpr double kClockSlack = 1e-6;

}  // namespace

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(Handle h) noexcept {
  auto& p = h.promise();
  if (p.continuation) return p.continuation;
  if (p.task) p.task->finished = true;
  return std::noop_coroutine();
}

void Routine::promise_type::unhandled_exception() {
  Log::Write("a routine threw an exception; stopping");
  std::abort();
}

void SuspendRoutine(Routine::Handle h, WaitKind kind, double until, std::function<bool()> predicate) {
  RoutineScheduler::Suspend(h.promise().task, h, kind, until, std::move(predicate));
}

void WaitForSeconds::await_suspend(Routine::Handle h) {
  SuspendRoutine(h, WaitKind::Seconds, Time::timeAsDouble() + seconds);
}

void WaitForSecondsRealtime::await_suspend(Routine::Handle h) {
  SuspendRoutine(h, WaitKind::SecondsRealtime, Time::realtimeAsDouble() + seconds);
}

RoutineHandle RoutineScheduler::Start(Component* owner, Routine routine) {
  if (!routine.handle()) return {};
  if (!owner->gameObject() || !owner->gameObject()->activeInHierarchy()) {
    Log::Write("Coroutine couldn't be started because the game object '" +
               (owner->gameObject() ? owner->gameObject()->name() : std::string("?")) + "' is inactive");
    return {};
  }
  RoutineTask* task = NewTask();
  task->root = routine.Release();
  task->root.promise().task = task;
  task->current = task->root;
  task->owner = owner;
  task->serial = L().nextSerial++;
  owner->routines_.push_back(task);
  RoutineHandle handle{task, task->serial};
  Run(task);
  return handle;
}

void RoutineScheduler::Run(RoutineTask* task) {
  task->running = true;
  task->kind = WaitKind::None;
  task->current.resume();
  task->running = false;
  if (task->finished || task->cancelled) {
    if (!task->cancelled) std::erase(task->owner->routines_, task);
    Retire(task);
  }
}

void RoutineScheduler::Retire(RoutineTask* task) {
  if (task->root) task->root.destroy();
  task->root = nullptr;
  // A task still listed in a wait list is freed when that list is walked.
  if (task->kind == WaitKind::None) FreeTask(task);
}

void RoutineScheduler::Cancel(RoutineTask* task) {
  task->cancelled = true;
  if (task->running) return;  // Run() retires it when it suspends
  Retire(task);
}

void RoutineScheduler::Stop(Component* owner, RoutineHandle handle) {
  auto& mine = owner->routines_;
  auto it = std::find(mine.begin(), mine.end(), handle.task);
  if (it == mine.end() || (*it)->serial != handle.serial) return;
  RoutineTask* task = *it;
  mine.erase(it);
  Cancel(task);
}

void RoutineScheduler::StopAll(Component* owner) {
  auto mine = std::move(owner->routines_);
  owner->routines_.clear();
  for (RoutineTask* t : mine) Cancel(t);
}

void RoutineScheduler::Suspend(RoutineTask* task, std::coroutine_handle<> at, WaitKind kind, double until,
                               std::function<bool()> predicate) {
  task->current = at;
  task->kind = kind;
  task->until = until;
  task->sinceFrame = Time::frameCount();
  task->predicate = std::move(predicate);
  switch (kind) {
    case WaitKind::EndOfFrame: L().endOfFrame.push_back(task); break;
    case WaitKind::FixedUpdate: L().fixed.push_back(task); break;
    default: L().frame.push_back(task); break;
  }
}

bool RoutineScheduler::Due(const RoutineTask& t) {
  if (t.sinceFrame >= Time::frameCount()) return false;  // never in the frame that started the wait
  switch (t.kind) {
    case WaitKind::NextFrame: return true;
    case WaitKind::Seconds: return Time::timeAsDouble() + kClockSlack >= t.until;
    case WaitKind::SecondsRealtime: return Time::realtimeAsDouble() + kClockSlack >= t.until;
    case WaitKind::Until: return t.predicate();
    default: return true;
  }
}

void RoutineScheduler::ResumeList(std::vector<RoutineTask*>& list, std::vector<RoutineTask*>& spare, bool checkDue) {
  // The list is walked from its own buffer while the tasks that wait again go to the spare one,
  // so that neither is allocated anew each frame.
  std::vector<RoutineTask*> walking = std::move(spare);
  walking.clear();
  walking.swap(list);
  for (size_t i = 0; i < walking.size(); ++i) {
    RoutineTask* t = walking[i];
    if (t->cancelled) {
      FreeTask(t);
      continue;
    }
    if (checkDue && !Due(*t)) {
      list.push_back(t);
      continue;
    }
    t->kind = WaitKind::None;
    t->predicate = nullptr;
    Run(t);
  }
  walking.clear();
  spare = std::move(walking);
}

void RoutineScheduler::ResumeFrameWaits() { ResumeList(L().frame, L().frameSpare, true); }
void RoutineScheduler::ResumeEndOfFrame() { ResumeList(L().endOfFrame, L().endOfFrameSpare, false); }
void RoutineScheduler::ResumeFixedUpdate() { ResumeList(L().fixed, L().fixedSpare, false); }

void RoutineScheduler::Reset() {
  for (auto* list : {&L().frame, &L().endOfFrame, &L().fixed}) {
    for (RoutineTask* t : *list) {
      if (!t->cancelled) {  // an owner outside the scene; not expected, but never leak or dangle
        std::erase(t->owner->routines_, t);
        Cancel(t);
      }
      FreeTask(t);
    }
    list->clear();
  }
}

size_t RoutineScheduler::WaitingCount() {
  size_t n = 0;
  for (auto* list : {&L().frame, &L().endOfFrame, &L().fixed})
    for (RoutineTask* t : *list) n += t->cancelled ? 0 : 1;
  return n;
}

}  // namespace qv
