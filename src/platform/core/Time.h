#pragma once

namespace qv {

// The frame's clocks. Scaled time stops while the time scale is 0; real time never does.
class Time {
 public:
  static float time() { return static_cast<float>(state().time); }
  static double timeAsDouble() { return state().time; }
  static float deltaTime() { return state().deltaTime; }
  static float unscaledDeltaTime() { return state().unscaledDeltaTime; }
  static float unscaledTime() { return static_cast<float>(state().realtime); }
  static float realtimeSinceStartup() { return static_cast<float>(state().realtime); }
  static double realtimeAsDouble() { return state().realtime; }
  static float timeScale() { return state().timeScale; }
  static void SetTimeScale(float scale) { state().timeScale = scale < 0 ? 0 : scale; }
  static constexpr float fixedDeltaTime() { return 0.02f; }
  static int frameCount() { return state().frameCount; }

  // Written by the engine's frame loop only.
  struct State {
    double time = 0;
    double realtime = 0;
    float deltaTime = 0;
    float unscaledDeltaTime = 0;
    float timeScale = 1;
    int frameCount = 0;
    double fixedAccumulator = 0;
  };
  static State& state() {
    static State s;
    return s;
  }
};

}  // namespace qv
