/*
 * Runs the game in a window: a frame polls SDL's events, lets the player or a driver move the
 * finger, steps the engine once and paces itself. Start must succeed before the first Frame, which
 * uses the renderer without a check. Drive sets the callbacks through which an autopilot or a
 * replay gives the input, and a player's press can end that for good when a take-over callback is
 * set. The renderer is lent to the engine-wide render system, so the destructor takes it back
 * before the members go.
 */
#include "app/DesktopGame.h"

#include "app/AutoplaySession.h"
#include "app/ReplayRun.h"

#include <algorithm>
#include <iostream>

#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/input/ScriptedInput.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Screen.h"
#include "platform/sdl/SdlClipboard.h"
#include "platform/services/share/ShareClipboard.h"

namespace {

// After a stall of 2 s the game moves on by 0.1 s, not by one huge step. A fixed frame time is not
// capped.
constexpr double kLongestFrame = 0.1;

}  // namespace

DesktopGame::DesktopGame(std::string windowFile)
    : windowFile_(std::move(windowFile)),
      window_(windowFile_.empty() ? qv::WindowSettings{} : qv::WindowSettings::Load(windowFile_)) {
  // Without a window the renderer stays null, and Start turns that into its error.
  if (window_.ok()) renderer_ = std::make_unique<qv::SdlRenderer>(window_.renderer());
  input_.SetFingerHome(ShipOnScreen);
}

DesktopGame::~DesktopGame() {
  qv::Engine::Reset();
  // The render system was given a bare pointer, and renderer_ is destroyed after this body; left
  // set, the pointer would dangle.
  qv::RenderSystem::Get().SetRenderer(nullptr);
  qv::ShareClipboard::Install(nullptr);
  if (!window_.ok() || windowFile_.empty()) return;
  if (std::string error; !window_.settings().Save(windowFile_, error)) {
    qv::Log::Write("Window: could not remember the window in " + windowFile_ + " (" + error + ")");
  }
}

bool DesktopGame::Start(const std::string& scene, std::string& error) {
  if (!renderer_) {
    error = "no window to play in";
    return false;
  }
  qv::RenderSystem::Get().SetRenderer(renderer_.get());
  qv::ShareClipboard::Install(std::make_unique<qv::SdlClipboard>());
  std::string name = scene;
  if (name.empty()) {
    const auto& order = qv::SceneManager::BuildOrder();
    if (order.empty()) {
      error = "no scene to start: the build order is empty";
      return false;
    }
    name = order.front();
  }
  renderer_->Layout();
  if (!qv::SceneManager::LoadNow(name)) {
    error = "scene '" + name + "' could not be loaded";
    return false;
  }
  // Taken after the load, so the first frame's length does not include the loading time.
  lastFrame_ = SDL_GetPerformanceCounter();
  return true;
}

bool DesktopGame::Frame(double seconds) {
  const qv::PlayArea& area = renderer_->Layout();
  const float pixelsPerPoint = window_.pixelsPerPoint();
  int windowWidth = 0, windowHeight = 0;
  SDL_GetWindowSize(window_.window(), &windowWidth, &windowHeight);

  // The hand has the finger in this frame: it held it as the frame began, or presses now.
  bool handHolds = standAside_ && input_.pointerHeld();
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    if (e.type == SDL_QUIT) closed_ = true;
    if (e.type == SDL_KEYDOWN && e.key.keysym.scancode == SDL_SCANCODE_F11 && !e.key.repeat) window_.ToggleFullscreen();
    // The player takes over from the autopilot by pressing as a finger would: the mouse, the
    // screen, Space or the pad's A.
    const bool press = (e.type == SDL_MOUSEBUTTONDOWN && e.button.which != SDL_TOUCH_MOUSEID) ||
                       e.type == SDL_FINGERDOWN ||
                       (e.type == SDL_KEYDOWN && e.key.keysym.scancode == SDL_SCANCODE_SPACE && !e.key.repeat) ||
                       (e.type == SDL_CONTROLLERBUTTONDOWN && e.cbutton.button == SDL_CONTROLLER_BUTTON_A);
    // This happens once, as the callback is cleared. The same event then goes on to the input
    // below, so the press that takes over also counts as the player's first press. Frames go back
    // to real time.
    if (press && takeOver_) {
      takeOver_();
      takeOver_ = nullptr;
      beforeFrame_ = nullptr;
      fixedFrame_ = 0;
    }
    window_.Handle(e);
    if (beforeFrame_ && standAside_) {
      // The driver's finger comes up before the hand's goes down, so the hand's press is a press
      // and not a jump of the driver's finger to where the hand is; nor does a mouse that is only
      // moved over the window move the driver's finger.
      if (input_.PutsPointerDown(e)) {
        // Setting handHolds also keeps the driver from putting its finger down again later in this
        // frame.
        standAside_();
        handHolds = true;
      }
      if (e.type == SDL_MOUSEMOTION && !input_.pointerHeld()) continue;
    }
    // A driver without a stand-aside callback shuts the player's input out, as a replay needs. The
    // window has already had the event, so its own handling goes on.
    if (!beforeFrame_ || standAside_) input_.Handle(e, area, pixelsPerPoint, windowWidth, windowHeight);
  }
  if (closed_) return false;

  const bool neverSleep = qv::Screen::sleepTimeout() == qv::SleepTimeout::NeverSleep;
  // SDL is called only when the wish changes, not on every frame.
  if (neverSleep != neverSleep_) {
    neverSleep_ = neverSleep;
    neverSleep ? SDL_DisableScreenSaver() : SDL_EnableScreenSaver();
  }

  const Uint64 now = SDL_GetPerformanceCounter();
  const double elapsed = static_cast<double>(now - lastFrame_) / static_cast<double>(SDL_GetPerformanceFrequency());
  lastFrame_ = now;
  const double frame = fixedFrame_ > 0 ? fixedFrame_ : std::min(elapsed, kLongestFrame);
  if (!beforeFrame_) input_.Steer(static_cast<float>(frame), area);
  // The driver is not asked while the hand holds the finger, so it does not advance then. When it
  // returns false the game ends without stepping this frame.
  if (beforeFrame_ && !handHolds && !beforeFrame_(static_cast<float>(frame))) return false;
  qv::Engine::Step(static_cast<float>(frame));
  input_.EndFrame();
  // Game time, not wall time: a stall of 2 s adds only 0.1 here. A limit of zero or less means no
  // limit.
  played_ += frame;
  window_.PaceFrame();
  return !qv::Application::isQuitRequested() && (seconds <= 0 || played_ < seconds);
}

// A fixedFrame of 0 keeps real frame times. Whatever the callbacks refer to must live until the
// last Frame has returned.
void DesktopGame::Drive(float fixedFrame, std::function<bool(float)> beforeFrame, std::function<void()> takeOver,
                        std::function<void()> standAside) {
  fixedFrame_ = fixedFrame;
  beforeFrame_ = std::move(beforeFrame);
  takeOver_ = std::move(takeOver);
  standAside_ = std::move(standAside);
}

std::optional<qv::Vector2> ShipOnScreen() {
  const qv::GameObject* ship = qv::GameObject::FindWithTag("Player");
  // A scene without a ship has no home for the finger.
  if (!ship) return std::nullopt;
  const qv::Vector3 at = ship->transform()->position();
  return qv::ScriptedInput::ToScreen(qv::WorldPoint{at.x, at.y});
}

int RunDesktop(const std::string& scene, double seconds, bool autoplay) {
  DesktopGame game(qv::WindowSettings::DefaultFile());
  std::string error;
  if (!game.Start(scene, error)) {
    std::cerr << error << "\n";
    return 1;
  }
  AutoplaySession pilot;
  if (autoplay) {
    // No stand-aside callback is given, so the mouse does nothing until a press takes over, and
    // the autopilot does not come back after it.
    game.Drive(
        0,
        [&](float frameSeconds) {
          pilot.BeforeFrame(frameSeconds);
          return true;
        },
        [&] { pilot.Release(); });
  }
  while (game.Frame(seconds)) {
  }
  return 0;
}

int RunDesktopReplay(const std::string& path) {
  ReplaySession session;
  std::string error;
  // The recording is opened before the window is made, so an unreadable one ends with code 2 and
  // no window.
  if (!session.Open(path, error)) {
    std::cerr << error << "\n";
    return 2;
  }
  DesktopGame game(qv::WindowSettings::DefaultFile());
  if (!game.Start(session.replay().scene, error)) {
    std::cerr << error << "\n";
    return 2;
  }
  // The window's play area may differ from the recorded one: the replay's input is scaled to it.
  game.Drive(session.replay().frameTime, [&](float) { return session.BeforeFrame(); });
  // Ends when the session has no more input or the window is closed; Finish then gives the exit
  // code.
  while (game.Frame()) {
  }
  return session.Finish(std::cout);
}
