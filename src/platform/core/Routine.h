#pragma once

// Timed routines are C++20 coroutines:
//
//   Routine WaitVictory() { co_await WaitForSeconds(1.0f); panel_Victory->SetActive(true); }
//   ...
//   StartCoroutine(WaitVictory());
//
// A routine belongs to the component that started it. It runs at once up to its first wait, and is
// destroyed, never resumed, once that component's object is hidden or destroyed.

#include <cstdint>
#include <functional>
#include <utility>

#include "platform/core/Coroutine.h"
#include "platform/core/Slab.h"

namespace qv {

class Component;
struct RoutineTask;

class [[nodiscard]] Routine {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  struct promise_type {
    RoutineTask* task = nullptr;          // the started routine this frame runs under
    std::coroutine_handle<> continuation;  // the routine awaiting this one, if any

    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      std::coroutine_handle<> await_suspend(Handle h) noexcept;
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
    static void* operator new(size_t size) { return Slab::Take(size); }
    static void operator delete(void* frame, size_t size) { Slab::Give(frame, size); }
  };

  Routine() = default;
  Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, nullptr)) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      Reset();
      handle_ = std::exchange(o.handle_, nullptr);
    }
    return *this;
  }
  ~Routine() { Reset(); }

  // Awaiting a routine runs it; the caller goes on when it has ended.
  bool await_ready() const noexcept { return !handle_ || handle_.done(); }
  std::coroutine_handle<> await_suspend(Handle caller) noexcept {
    handle_.promise().task = caller.promise().task;
    handle_.promise().continuation = caller;
    return handle_;
  }
  void await_resume() const noexcept {}

  Handle handle() const { return handle_; }
  Handle Release() { return std::exchange(handle_, nullptr); }

 private:
  explicit Routine(Handle h) : handle_(h) {}
  void Reset() {
    if (handle_) handle_.destroy();
    handle_ = nullptr;
  }
  Handle handle_;
};

// Names a started routine so that StopCoroutine can end it; stale handles do nothing.
struct RoutineHandle {
  RoutineTask* task = nullptr;
  uint64_t serial = 0;
  explicit operator bool() const { return task != nullptr; }
};

enum class WaitKind : uint8_t { None, NextFrame, Seconds, SecondsRealtime, Until, EndOfFrame, FixedUpdate };

// Bookkeeping of the awaitables; they call this when a routine suspends on them.
void SuspendRoutine(Routine::Handle h, WaitKind kind, double until = 0, std::function<bool()> predicate = {});

struct WaitForSeconds {
  explicit WaitForSeconds(float s) : seconds(s) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h);
  void await_resume() const noexcept {}
  float seconds;
};

struct WaitForSecondsRealtime {
  explicit WaitForSecondsRealtime(float s) : seconds(s) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h);
  void await_resume() const noexcept {}
  float seconds;
};

struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) { SuspendRoutine(h, WaitKind::NextFrame); }
  void await_resume() const noexcept {}
};

struct WaitForEndOfFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) { SuspendRoutine(h, WaitKind::EndOfFrame); }
  void await_resume() const noexcept {}
};

struct WaitForFixedUpdate {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) { SuspendRoutine(h, WaitKind::FixedUpdate); }
  void await_resume() const noexcept {}
};

// Checked once per frame, after Update; goes on in the first frame where the predicate holds.
struct WaitUntil {
  explicit WaitUntil(std::function<bool()> p) : predicate(std::move(p)) {}
  bool await_ready() const { return predicate(); }
  void await_suspend(Routine::Handle h) { SuspendRoutine(h, WaitKind::Until, 0, std::move(predicate)); }
  void await_resume() const noexcept {}
  std::function<bool()> predicate;
};

}  // namespace qv
