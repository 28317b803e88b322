#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/sdl/SdlAudio.h"
#include "platform/sdl/SdlInput.h"
#include "platform/sdl/SdlRenderer.h"
#include "platform/sdl/SdlWindow.h"

// The game in its window: opens it, starts the scene and runs one frame per display frame on real
// time (at most 0.1 s per frame, so a stall does not throw the game forward), until the window is
// closed, the game quits or `seconds` of play have passed (0: no limit).
class DesktopGame {
 public:
  // With a `windowFile` (WindowSettings::DefaultFile() for a player) the window opens as it was
  // left last time, size and fullscreen, and is remembered there when the game ends; without, it
  // opens at the default size and nothing is written.
  explicit DesktopGame(std::string windowFile = "");
  // Ends the run (its objects and sounds) before the window goes, and remembers the window.
  ~DesktopGame();
  DesktopGame(const DesktopGame&) = delete;
  DesktopGame& operator=(const DesktopGame&) = delete;

  // False (with the reason on `error`) when there is no window or the scene does not load; an
  // empty name starts the first scene of the build order.
  bool Start(const std::string& scene, std::string& error);
  // Handles the window's events and runs one frame; false once the run is over.
  bool Frame(double seconds = 0);
  // Frames of a fixed length (replays) instead of real time, and who moves the finger before each
  // frame instead of the mouse (the autopilot, a replay); `frameSeconds` is the coming frame's.
  // The run ends, before that frame, when it returns false. With `takeOver`, a press of the mouse
  // or a finger on the window hands the game to the player: `takeOver` runs (the driver lifts its
  // finger), the driving ends and the press goes to the game; without it the window's pointer is
  // ignored while driven, unless `standAside` is given: then the mouse and touches reach the game
  // beside the driver (a pilot that flies only in battle, with the menus tapped by hand). The game
  // has one finger, so the two never hold it together: a press of the mouse or a touch first
  // calls `standAside` (the driver lifts its finger), `beforeFrame` is not called while that press
  // lasts, and a mouse that is only moved over the window moves nothing.
  void Drive(float fixedFrame, std::function<bool(float frameSeconds)> beforeFrame,
             std::function<void()> takeOver = {}, std::function<void()> standAside = {});

  qv::SdlRenderer* renderer() { return renderer_.get(); }

 private:
  std::string windowFile_;
  qv::SdlWindow window_;
  qv::SdlAudio audio_;  // the game's sound device while the window is open
  std::unique_ptr<qv::SdlRenderer> renderer_;
  qv::SdlInput input_;
  bool closed_ = false;
  Uint64 lastFrame_ = 0;
  double played_ = 0;
  float fixedFrame_ = 0;
  std::function<bool(float)> beforeFrame_;
  std::function<void()> takeOver_;
  std::function<void()> standAside_;
  bool neverSleep_ = false;
};

// Where the ship is on the screen, in screen pixels: where a finger held by a key or a pad button
// goes down, so that it drags the ship as a player's finger would. None without a ship.
std::optional<qv::Vector2> ShipOnScreen();

// Plays until the run is over; the exit status for main. With `autoplay` the autopilot plays the
// game (AutoplaySession) until the player presses the mouse, the screen, Space or the pad's A.
int RunDesktop(const std::string& scene, double seconds, bool autoplay);
// Plays a replay in the window from a new player's store; the exit status of PlayReplay.
int RunDesktopReplay(const std::string& path);
