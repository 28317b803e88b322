#include "platform/sdl/SdlWindow.h"

#include <algorithm>
#include <string>

#include "platform/core/Log.h"
#include "platform/services/Config.h"

namespace qv {
namespace {

constexpr int kFallbackRefreshRate = 60;

void LogSdlError(const std::string& what) { Log::Write("Window: " + what + ": " + SDL_GetError()); }

// The setting window.renderer: "software" (the default) or "accelerated".
bool WantsAccelerated() {
  const std::string choice = Config::Text("window.renderer", "software");
  if (choice == "accelerated") return true;
  if (choice != "software") Log::Write("Window: window.renderer \"" + choice + "\" is neither software nor accelerated; drawing in software");
  return false;
}

}  // namespace

SdlWindow::SdlWindow(const WindowSettings& settings) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    LogSdlError("no video");
    return;
  }
  started_ = true;
  padsStarted_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
  if (!padsStarted_) LogSdlError("no gamepads");
  // The game reads touches itself; SDL should not also make them into mouse clicks, nor the
  // mouse into touches.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");

  const bool accelerated = WantsAccelerated();
  // Without this SDL would present the software renderer's frames through a GPU renderer of its
  // own, loading the GL driver after all (on a machine without a GPU, a whole software GL).
  if (!accelerated) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");

  // A size remembered from a larger screen is shrunk to this one's, keeping its shape.
  windowedWidth_ = settings.width;
  windowedHeight_ = settings.height;
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
    const double shrink = std::min({1.0, double(usable.w) / windowedWidth_, double(usable.h) / windowedHeight_});
    windowedWidth_ = std::max(WindowSettings::kMinimumWidth, int(windowedWidth_ * shrink));
    windowedHeight_ = std::max(WindowSettings::kMinimumHeight, int(windowedHeight_ * shrink));
  }
  const Uint32 fullscreen = settings.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0;
#ifdef __EMSCRIPTEN__
  // A page's canvas at the screen's density would get twice the pixels while the software
  // renderer's frame stays the window's size in points, filling a corner; at one pixel a point
  // the browser scales the frame to the screen.
  const Uint32 density = 0;
#else
  const Uint32 density = SDL_WINDOW_ALLOW_HIGHDPI;
#endif
  window_ = SDL_CreateWindow("Quorvex", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, windowedWidth_, windowedHeight_,
                             SDL_WINDOW_RESIZABLE | density | fullscreen);
  if (!window_) {
    LogSdlError("cannot open the window");
    return;
  }
  SDL_SetWindowMinimumSize(window_, WindowSettings::kMinimumWidth, WindowSettings::kMinimumHeight);
  if (accelerated) {
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC | SDL_RENDERER_TARGETTEXTURE);
    if (!renderer_) LogSdlError("no accelerated renderer, drawing in software");
  }
  if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
  if (!renderer_) {
    LogSdlError("no renderer");
    return;
  }
  SDL_RendererInfo info;
  SDL_GetRendererInfo(renderer_, &info);
  // The software renderer can claim vsync while its presents never wait for the display.
  vsync_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0 && (info.flags & SDL_RENDERER_SOFTWARE) == 0;
  Log::Write(std::string("Window: drawing with ") + info.name + (vsync_ ? ", in step with the display" : ""));

  SDL_DisplayMode mode;
  int rate = kFallbackRefreshRate;
  if (SDL_GetCurrentDisplayMode(SDL_GetWindowDisplayIndex(window_), &mode) == 0 && mode.refresh_rate > 0) {
    rate = mode.refresh_rate;
  }
  framePeriod_ = SDL_GetPerformanceFrequency() / static_cast<Uint64>(rate);
}

SdlWindow::~SdlWindow() {
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  if (padsStarted_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  if (started_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

bool SdlWindow::fullscreen() const { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0; }

void SdlWindow::ToggleFullscreen() {
  const bool leaving = fullscreen();
  if (SDL_SetWindowFullscreen(window_, leaving ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
    LogSdlError(leaving ? "cannot leave fullscreen" : "no fullscreen");
    return;
  }
  // Some window managers leave a window that comes back from fullscreen at the screen's size.
  if (leaving) SDL_SetWindowSize(window_, windowedWidth_, windowedHeight_);
}

void SdlWindow::Handle(const SDL_Event& e) {
  if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED && !fullscreen() &&
      e.window.windowID == SDL_GetWindowID(window_)) {
    windowedWidth_ = e.window.data1;
    windowedHeight_ = e.window.data2;
  }
}

WindowSettings SdlWindow::settings() const {
  return {std::clamp(windowedWidth_, WindowSettings::kMinimumWidth, WindowSettings::kLargest),
          std::clamp(windowedHeight_, WindowSettings::kMinimumHeight, WindowSettings::kLargest), fullscreen()};
}

float SdlWindow::pixelsPerPoint() const {
  int points = 0, pixels = 0, h = 0;
  SDL_GetWindowSize(window_, &points, &h);
  SDL_GetRendererOutputSize(renderer_, &pixels, &h);
  return points > 0 ? static_cast<float>(pixels) / static_cast<float>(points) : 1.0f;
}

void SdlWindow::PaceFrame() {
#ifdef __EMSCRIPTEN__
  return;  // the browser calls each frame in step with the display; waiting here would only spin
#endif
  const Uint64 now = SDL_GetPerformanceCounter();
  if (!vsync_ && lastFrame_ != 0 && now - lastFrame_ < framePeriod_) {
    const Uint64 wait = framePeriod_ - (now - lastFrame_);
    SDL_Delay(static_cast<Uint32>(wait * 1000 / SDL_GetPerformanceFrequency()));
  }
  lastFrame_ = SDL_GetPerformanceCounter();
}

}  // namespace qv
