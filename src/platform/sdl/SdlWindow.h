#pragma once

#include <SDL.h>

namespace qv {

// The desktop window: SDL's video started, a resizable portrait window titled "Quorvex" that is
// sharp on high-density screens, and a renderer for it: the GPU one with vsync when there is one,
// else SDL's software renderer, whose frames are paced to the display's rate instead.
class SdlWindow {
 public:
  static constexpr int kDefaultWidth = 540;
  static constexpr int kDefaultHeight = 960;

  SdlWindow();
  ~SdlWindow();
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  // False (and the reason logged) when there is no window to draw in.
  bool ok() const { return renderer_ != nullptr; }
  SDL_Renderer* renderer() const { return renderer_; }
  SDL_Window* window() const { return window_; }

  void ToggleFullscreen();
  // Drawable pixels per window point (2 on a typical high-density screen).
  float pixelsPerPoint() const;
  // Without vsync: sleeps out the rest of the display's frame since the last call.
  void PaceFrame();

 private:
  bool started_ = false;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  bool vsync_ = false;
  Uint64 framePeriod_ = 0;  // performance-counter ticks per display frame
  Uint64 lastFrame_ = 0;
};

}  // namespace qv
