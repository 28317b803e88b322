#pragma once

#include <gtest/gtest.h>

#include "platform/core/Engine.h"

// A test on the headless engine: each test starts and ends on an empty engine, and steps the frame
// loop at 60 frames a second.
class EngineTest : public ::testing::Test {
 protected:
  static constexpr float kFrame = 1.0f / 60;

  void SetUp() override { qv::Engine::Reset(); }
  void TearDown() override { qv::Engine::Reset(); }

  static void Frames(int n, float frame = kFrame) {
    for (int i = 0; i < n; ++i) qv::Engine::Step(frame);
  }
  // The frames that make `s` seconds, to the nearest frame.
  static void Seconds(float s) { Frames(static_cast<int>(s * 60 + 0.5f)); }
};
