#pragma once

// An offscreen window of exactly the size asked for, drawn by SDL's software renderer as the
// desktop game draws by default. (SdlWindow would shrink it to the offscreen display, 1024 × 768.)
// Needs SDL_VIDEODRIVER=offscreen.

#include <SDL.h>

namespace bench {

class SoftwareWindow {
 public:
  SoftwareWindow(int width, int height) {
    started_ = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    // The window's own memory, not a GL texture that SDL would otherwise present it through.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    window_ = started_ ? SDL_CreateWindow("bench", 0, 0, width, height, 0) : nullptr;
    renderer_ = window_ ? SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE) : nullptr;
  }
  ~SoftwareWindow() {
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    if (started_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  SoftwareWindow(const SoftwareWindow&) = delete;
  SoftwareWindow& operator=(const SoftwareWindow&) = delete;

  bool ok() const { return renderer_ != nullptr; }
  SDL_Renderer* renderer() const { return renderer_; }

 private:
  bool started_ = false;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
};

}  // namespace bench
