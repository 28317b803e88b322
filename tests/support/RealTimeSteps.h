#pragma once

#include <chrono>
#include <functional>
#include <thread>

#include "platform/core/Engine.h"

// Steps frames until `done` holds, for work that happens outside the frame loop (a server on
// loopback answering). A frame is 1/60 s of game time whatever the wall clock says; between frames
// the test gives the other side a moment. False when `done` still fails after `wallSeconds`.
inline bool StepUntil(const std::function<bool()>& done, double wallSeconds = 10) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(wallSeconds);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    qv::Engine::Step(1.0f / 60);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}
