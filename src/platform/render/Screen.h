#pragma once

namespace qv {

enum class SleepTimeout { SystemSetting, NeverSleep };

// The play area in pixels (the desktop sets it from its letterboxed window; headless keeps the
// phone-sized default) and the wish to keep the display awake, which the backends honour.
class Screen {
 public:
  static constexpr int kDefaultWidth = 1080;
  static constexpr int kDefaultHeight = 1920;

  static int width() { return state().width; }
  static int height() { return state().height; }
  static void SetSize(int width, int height);

  static SleepTimeout sleepTimeout() { return state().sleepTimeout; }
  static void SetSleepTimeout(SleepTimeout timeout) { state().sleepTimeout = timeout; }

 private:
  struct State {
    int width = kDefaultWidth;
    int height = kDefaultHeight;
    SleepTimeout sleepTimeout = SleepTimeout::SystemSetting;
  };
  static State& state();
};

}  // namespace qv
