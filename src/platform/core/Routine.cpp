/*
 * Runs coroutines as pooled tasks. Start links a task into its owner's chain and resumes it until
 * it suspends; the awaitable then reaches Suspend, which files it in one of three wait lists, and
 * the matching Resume call walks that list and runs the task again. A task can thus be reached
 * from the owner's chain and from a wait list, and may return to the pool only once neither refers
 * to it. Stopping a waiting task destroys its frame but leaves a cancelled shell for the walk to
 * collect.
 */
#include "platform/core/Routine.h"

#include <utility>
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
  std::vector<WaitingRoutine> frame;
  std::vector<WaitingRoutine> endOfFrame;
  std::vector<WaitingRoutine> fixed;
  // Each list's walked buffer, for its next walk.
  std::vector<WaitingRoutine> frameSpare;
  std::vector<WaitingRoutine> endOfFrameSpare;
  std::vector<WaitingRoutine> fixedSpare;
  std::vector<std::unique_ptr<RoutineTask>> freeTasks;  // ended ones, for the next routines
  size_t stoppedListed = 0;  // stopped tasks still in a wait list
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
  // A nested routine passes control straight back to the one awaiting it; the outermost has no
  // continuation, and its end finishes the task.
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
  // A recycled task has the same address as before; the new serial is what makes older handles to
  // it stale.
  task->serial = L().nextSerial++;
  Own(task);
  // Taken before Run, because a routine that ends without waiting has its task recycled before Run
  // returns.
  RoutineHandle handle{task, task->serial};
  Run(task);
  return handle;
}

void RoutineScheduler::Own(RoutineTask* task) {
  RoutineTask** at = &task->owner->routines_;
  while (*at) at = &(*at)->nextOfOwner;
  *at = task;
}

void RoutineScheduler::Disown(RoutineTask* task) {
  for (RoutineTask** at = &task->owner->routines_; *at; at = &(*at)->nextOfOwner) {
    if (*at != task) continue;
    *at = task->nextOfOwner;
    task->nextOfOwner = nullptr;
    return;
  }
}

void RoutineScheduler::Run(RoutineTask* task) {
  task->running = true;
  task->kind = WaitKind::None;
  task->current.resume();
  task->running = false;
  if (task->finished || task->cancelled) {
    // Stop and StopAll have already unlinked a cancelled task, so only one that ended by itself is
    // taken off the chain here.
    if (!task->cancelled) Disown(task);
    Retire(task);
  }
}

void RoutineScheduler::Retire(RoutineTask* task) {
  // Destroying the outermost frame also destroys the nested routines it holds. The kind is still
  // None if the task has not been filed again since its last resume.
  if (task->root) task->root.destroy();
  task->root = nullptr;
  // A task still listed in a wait list is freed when that list drops it.
  if (task->kind == WaitKind::None) FreeTask(task);
  else ++L().stoppedListed;
}

void RoutineScheduler::Cancel(RoutineTask* task) {
  // A routine that stops itself is still executing in its frame, which must not be destroyed under
  // it, so it runs on to its next wait or its end.
  task->cancelled = true;
  if (task->running) return;  // Run() retires it when it suspends
  Retire(task);
}

void RoutineScheduler::Stop(Component* owner, RoutineHandle handle) {
  // The search compares addresses along the owner's chain and never reads through the handle,
  // whose task may have been reused since.
  RoutineTask* task = owner->routines_;
  while (task && task != handle.task) task = task->nextOfOwner;
  if (!task || task->serial != handle.serial) return;
  Disown(task);
  Cancel(task);
}

void RoutineScheduler::StopAll(Component* owner) {
  RoutineTask* task = std::exchange(owner->routines_, nullptr);
  while (task) {
    RoutineTask* next = std::exchange(task->nextOfOwner, nullptr);
    Cancel(task);
    task = next;
  }
}

void RoutineScheduler::Suspend(RoutineTask* task, std::coroutine_handle<> at, WaitKind kind, double until,
                               std::function<bool()> predicate) {
  // A nested routine suspends under the same task, so current becomes the innermost frame and the
  // next Run resumes there, not at the root.
  task->current = at;
  task->kind = kind;
  task->predicate = std::move(predicate);
  const WaitingRoutine wait{task, until, Time::frameCount(), kind};
  switch (kind) {
    case WaitKind::EndOfFrame: L().endOfFrame.push_back(wait); break;
    case WaitKind::FixedUpdate: L().fixed.push_back(wait); break;
    default: L().frame.push_back(wait); break;
  }
}

bool RoutineScheduler::Due(const WaitingRoutine& w) {
  // A wait begun in frame 10 can end in frame 11 at the earliest, even one of zero seconds.
  if (w.sinceFrame >= Time::frameCount()) return false;  // never in the frame that started the wait
  switch (w.kind) {
    case WaitKind::NextFrame: return true;
    case WaitKind::Seconds: return Time::timeAsDouble() + kClockSlack >= w.until;
    case WaitKind::SecondsRealtime: return Time::realtimeAsDouble() + kClockSlack >= w.until;
    case WaitKind::Until: return w.task->predicate();
    default: return true;
  }
}

void RoutineScheduler::ResumeList(std::vector<WaitingRoutine>& list, std::vector<WaitingRoutine>& spare,
                                  bool checkDue) {
  // The list is walked from its own buffer while the tasks that wait again go to the spare one,
  // so that neither is allocated anew each frame.
  std::vector<WaitingRoutine> walking = std::move(spare);
  walking.clear();
  // After the swap the live list is empty, so a routine that waits again during this walk is
  // looked at in the next one.
  walking.swap(list);
  // With 10 entries, 5 stopped tasks turn on the sweep. The count covers all three lists, so a
  // short list may sweep for tasks listed elsewhere; that costs extra task reads and changes no
  // outcome.
  const bool sweep = 2 * L().stoppedListed >= walking.size();
  for (const WaitingRoutine& w : walking) {
    const bool timed = w.kind == WaitKind::Seconds || w.kind == WaitKind::SecondsRealtime;
    if (checkDue && timed && !sweep && !Due(w)) {
      list.push_back(w);
      continue;
    }
    RoutineTask* t = w.task;
    if (t->cancelled) {
      FreeTask(t);
      --L().stoppedListed;
      continue;
    }
    if (checkDue && !Due(w)) {
      list.push_back(w);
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
    for (const WaitingRoutine& w : *list) {
      RoutineTask* t = w.task;
      if (!t->cancelled) {  // an owner outside the scene; not expected, but never leak or dangle
        Disown(t);
        Cancel(t);
      }
      // Retire saw a kind other than None and left the task to its list, so it is recycled here.
      FreeTask(t);
    }
    list->clear();
  }
  L().stoppedListed = 0;
}

size_t RoutineScheduler::WaitingCount() {
  size_t n = 0;
  for (auto* list : {&L().frame, &L().endOfFrame, &L().fixed})
    for (const WaitingRoutine& w : *list) n += w.task->cancelled ? 0 : 1;
  return n;
}

}  // namespace qv
