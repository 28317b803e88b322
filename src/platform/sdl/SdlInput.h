#pragma once

#include <SDL.h>

#include <bitset>
#include <functional>
#include <optional>
#include <vector>

#include "platform/sdl/PlayArea.h"

namespace qv {

// Passes the window's events on to InputEvents as the game's one finger, back key and focus: the
// left mouse button or the first finger to touch (others are ignored until it lifts), Escape and
// the phone's back key, focus lost and gained. Positions become play-area pixels from the bottom.
//
// Keys and gamepads hold a finger too, for players without a touch screen or who would rather not
// drag a mouse: Space or the pad's A button holds it down, and while it is down the arrow keys,
// WASD, the left stick and the d-pad move it (Steer). Whoever holds the finger first keeps it: the
// mouse and touches wait while a key or button holds it, and the other way round. The pad's B
// button is the back key.
class SdlInput {
 public:
  // Where a finger held by a key or a button goes down, in screen pixels: on the ship, so that it
  // drags it as a finger would; nothing means where the pointer was last.
  using FingerHome = std::function<std::optional<Vector2>()>;

  // How fast a held finger is steered at full tilt: play-area heights per second.
  static constexpr float kSteerSpeed = 0.6f;
  // Stick travel that counts as rest, as a share of the full travel.
  static constexpr float kStickDeadZone = 0.2f;

  SdlInput() = default;
  ~SdlInput();
  SdlInput(const SdlInput&) = delete;
  SdlInput& operator=(const SdlInput&) = delete;

  // `windowWidth` and `windowHeight` are in window points, as mouse positions are.
  void Handle(const SDL_Event& e, const PlayArea& area, float pixelsPerPoint, int windowWidth, int windowHeight);
  // Once per frame, after the frame's events: moves a finger held by a key or a button the way the
  // keys, the stick and the d-pad point, for `seconds` of real time, keeping it in the play area.
  void Steer(float seconds, const PlayArea& area);
  void SetFingerHome(FingerHome home) { home_ = std::move(home); }
  // True when Handle would pass `e` on as the finger going down by the mouse or a touch.
  bool PutsPointerDown(const SDL_Event& e) const;
  // The mouse or a touch holds the finger (a key or a pad button does not count).
  bool pointerHeld() const { return mouseDown_ || fingerDown_; }
  // After the frame the events went to. Focus that came back among the same events it went with
  // (a browser tab gets no frames while hidden, so both come at once on its return) is given back
  // only now, so the game has seen one frame without it.
  void EndFrame();

 private:
  enum Holder : unsigned { kSpace = 1, kPadA = 2 };
  enum PadDirection { kPadUp, kPadDown, kPadLeft, kPadRight, kPadDirections };

  void LoseFocus();
  void GainFocus();
  void Hold(Holder holder, const PlayArea& area);
  void Release(Holder holder);
  Vector2 SteerDirection() const;
  void OpenPad(int deviceIndex);
  void ClosePad(SDL_JoystickID id);

  bool fingerDown_ = false;  // a touch holds the finger
  SDL_FingerID finger_ = 0;
  bool mouseDown_ = false;   // the left mouse button holds it
  unsigned holders_ = 0;     // the keys and buttons holding it
  Vector2 pointer_;          // where the finger was last put, in screen pixels
  Vector2 share_;            // a held finger's place as shares of the play area's width and height
  std::bitset<SDL_NUM_SCANCODES> keys_;
  std::bitset<kPadDirections> pad_;
  Vector2 stick_;            // -1..1 each way, y up
  FingerHome home_;
  std::vector<SDL_GameController*> pads_;
  bool lostThisFrame_ = false;
  bool regainAfterFrame_ = false;
};

}  // namespace qv
