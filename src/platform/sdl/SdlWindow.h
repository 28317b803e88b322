#pragma once

#include <SDL.h>

#include "platform/sdl/WindowSettings.h"

namespace qv {

// The desktop window: SDL's video started, a resizable portrait window titled "Quorvex" that is
// sharp on high-density screens, and a renderer for it. By default SDL's software renderer (a
// portrait field of sprites draws in a few milliseconds, and no GL driver is loaded: that driver
// alone took more memory and start-up time than the rest of the game); with the setting
// window.renderer "accelerated" the GPU one with vsync, falling back to software. Software frames
// are paced to the display's rate. Gamepads are started with it.
class SdlWindow {
 public:
  // Opens at the settings' size (shrunk to fit the screen) and fullscreen state.
  explicit SdlWindow(const WindowSettings& settings = {});
  ~SdlWindow();
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  // False (and the reason logged) when there is no window to draw in.
  bool ok() const { return renderer_ != nullptr; }
  SDL_Renderer* renderer() const { return renderer_; }
  SDL_Window* window() const { return window_; }

  // Between fullscreen and the window as it was before.
  void ToggleFullscreen();
  bool fullscreen() const;
  // Follows the window's size changes while it is not fullscreen.
  void Handle(const SDL_Event& e);
  // The size the window has when not fullscreen, and whether it is now.
  WindowSettings settings() const;
  // Drawable pixels per window point (2 on a typical high-density screen).
  float pixelsPerPoint() const;
  // Without vsync: sleeps out the rest of the display's frame since the last call.
  void PaceFrame();

 private:
  bool started_ = false;
  bool padsStarted_ = false;
  int windowedWidth_ = 0, windowedHeight_ = 0;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  bool vsync_ = false;
  Uint64 framePeriod_ = 0;  // performance-counter ticks per display frame
  Uint64 lastFrame_ = 0;
};

}  // namespace qv
