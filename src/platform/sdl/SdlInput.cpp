/*
 * Turns SDL events into the game's input: a pointer in play-area pixels, driven by mouse, finger,
 * keys or gamepad, and the Escape key. Handle takes one event at a time, sends presses, moves and
 * releases on through InputEvents, and records which keys, d-pad buttons and stick tilt are held.
 * Steer turns that record into pointer moves, but only while Space or the pad's A button holds the
 * pointer down, which holders_ tracks as a set of bits. EndFrame must follow each frame's events,
 * as it delivers a focus gain that was put off.
 */
#include "platform/sdl/SdlInput.h"

#include <algorithm>
#include <cmath>

#include "platform/input/Input.h"

namespace qv {
namespace {

bool IsBackKey(SDL_Scancode key) { return key == SDL_SCANCODE_ESCAPE || key == SDL_SCANCODE_AC_BACK; }

// The axis runs from -32768 to 32767, so its lowest value would come out just below -1.
float StickShare(Sint16 value) { return std::max(-1.0f, static_cast<float>(value) / 32767.0f); }

}  // namespace

SdlInput::~SdlInput() {
  for (SDL_GameController* pad : pads_) SDL_GameControllerClose(pad);
}

void SdlInput::Handle(const SDL_Event& e, const PlayArea& area, float pixelsPerPoint, int windowWidth,
                      int windowHeight) {
  auto mouse = [&](int x, int y) {
    return area.ScreenPointOf({static_cast<float>(x), static_cast<float>(y)}, pixelsPerPoint);
  };
  // Touch positions are shares of the window.
  auto touch = [&](const SDL_TouchFingerEvent& f) {
    return area.ScreenPointOf({f.x * static_cast<float>(windowWidth), f.y * static_cast<float>(windowHeight)},
                              pixelsPerPoint);
  };
  // While a finger or a held button has the pointer, mouse moves and releases are ignored, so that
  // they cannot drag it away or lift it.
  const bool mouseWaits = fingerDown_ || holders_ != 0;

  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
      if (PutsPointerDown(e)) {
        mouseDown_ = true;
        InputEvents::PointerDown(pointer_ = mouse(e.button.x, e.button.y));
      }
      break;
    case SDL_MOUSEMOTION:
      // SDL also reports touches as mouse events under SDL_TOUCH_MOUSEID. They are skipped here,
      // as the finger events already cover them.
      if (e.motion.which != SDL_TOUCH_MOUSEID && !mouseWaits) InputEvents::PointerMove(pointer_ = mouse(e.motion.x, e.motion.y));
      break;
    case SDL_MOUSEBUTTONUP:
      if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID && !mouseWaits) {
        mouseDown_ = false;
        InputEvents::PointerUp(pointer_ = mouse(e.button.x, e.button.y));
      }
      break;
    case SDL_FINGERDOWN:
      if (PutsPointerDown(e)) {
        fingerDown_ = true;
        finger_ = e.tfinger.fingerId;
        InputEvents::PointerDown(pointer_ = touch(e.tfinger));
      }
      break;
    case SDL_FINGERMOTION:
      // Only the finger that put the pointer down moves or lifts it; further fingers are ignored.
      if (fingerDown_ && e.tfinger.fingerId == finger_) InputEvents::PointerMove(pointer_ = touch(e.tfinger));
      break;
    case SDL_FINGERUP:
      if (fingerDown_ && e.tfinger.fingerId == finger_) {
        fingerDown_ = false;
        InputEvents::PointerUp(pointer_ = touch(e.tfinger));
      }
      break;
    case SDL_KEYDOWN:
      // Auto-repeat is dropped, so holding a key sends a single KeyDown.
      if (e.key.repeat) break;
      if (IsBackKey(e.key.keysym.scancode)) InputEvents::KeyDown(KeyCode::Escape);
      if (e.key.keysym.scancode == SDL_SCANCODE_SPACE) Hold(kSpace, area);
      keys_.set(e.key.keysym.scancode);
      break;
    case SDL_KEYUP:
      if (IsBackKey(e.key.keysym.scancode)) InputEvents::KeyUp(KeyCode::Escape);
      if (e.key.keysym.scancode == SDL_SCANCODE_SPACE) Release(kSpace);
      keys_.reset(e.key.keysym.scancode);
      break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      const bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
      switch (e.cbutton.button) {
        case SDL_CONTROLLER_BUTTON_A:
          down ? Hold(kPadA, area) : Release(kPadA);
          break;
        case SDL_CONTROLLER_BUTTON_B:
          // B serves as the back key, the same as Escape on the keyboard.
          down ? InputEvents::KeyDown(KeyCode::Escape) : InputEvents::KeyUp(KeyCode::Escape);
          break;
        // The bits do not say which pad they came from: all open pads share one d-pad state, one
        // stick and one A button.
        case SDL_CONTROLLER_BUTTON_DPAD_UP: pad_.set(kPadUp, down); break;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: pad_.set(kPadDown, down); break;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: pad_.set(kPadLeft, down); break;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: pad_.set(kPadRight, down); break;
        default: break;
      }
      break;
    }
    case SDL_CONTROLLERAXISMOTION:
      // The stick's y grows downwards, the screen's upwards.
      if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) stick_.x = StickShare(e.caxis.value);
      if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) stick_.y = -StickShare(e.caxis.value);
      break;
    case SDL_CONTROLLERDEVICEADDED:
      // For an added device, which is a device index; for a removed one it is an instance id.
      // OpenPad and ClosePad therefore take different kinds of number.
      OpenPad(e.cdevice.which);
      break;
    case SDL_CONTROLLERDEVICEREMOVED:
      ClosePad(e.cdevice.which);
      break;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) LoseFocus();
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) GainFocus();
#ifdef __EMSCRIPTEN__
      // A browser tab put behind another keeps the keyboard's focus but is away all the same.
      if (e.window.event == SDL_WINDOWEVENT_HIDDEN) LoseFocus();
      if (e.window.event == SDL_WINDOWEVENT_SHOWN) GainFocus();
#endif
      break;
    case SDL_APP_WILLENTERBACKGROUND:
      LoseFocus();
      break;
    case SDL_APP_DIDENTERFOREGROUND:
      GainFocus();
      break;
    default:
      break;
  }
}

// Tells, without changing anything, whether this event would start a press. Handle asks it before
// it updates its own state.
bool SdlInput::PutsPointerDown(const SDL_Event& e) const {
  if (e.type == SDL_MOUSEBUTTONDOWN) {
    return e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID && !fingerDown_ && holders_ == 0;
  }
  return e.type == SDL_FINGERDOWN && !fingerDown_ && holders_ == 0;
}

void SdlInput::Hold(Holder holder, const PlayArea& area) {
  // A press already made by mouse or finger keeps the pointer; the key is not remembered as a
  // holder, so its release does nothing either.
  if (fingerDown_ || mouseDown_) return;
  const bool first = holders_ == 0;
  holders_ |= holder;
  // Only the first holder presses and only the last one to let go lifts. With Space and A both
  // down, releasing Space clears its bit but the pointer stays down until A is released.
  if (!first) return;
  // The press starts at the place home_ gives, or at the last pointer position when there is no
  // home_ or it returns nothing.
  const Vector2 at = home_ ? home_().value_or(pointer_) : pointer_;
  // The position is kept as shares of the play area, so it survives a resize: 270 of 540 pixels is
  // 0.5, and Steer would carry on from 540 in an area 1080 wide.
  share_ = {std::clamp(at.x / static_cast<float>(area.width), 0.0f, 1.0f),
            std::clamp(at.y / static_cast<float>(area.height), 0.0f, 1.0f)};
  pointer_ = {share_.x * static_cast<float>(area.width), share_.y * static_cast<float>(area.height)};
  InputEvents::PointerDown(pointer_);
}

void SdlInput::Release(Holder holder) {
  if ((holders_ & holder) == 0) return;
  holders_ &= ~holder;
  if (holders_ == 0) InputEvents::PointerUp(pointer_);
}

Vector2 SdlInput::SteerDirection() const {
  // Two keys for the same direction count once, and opposite directions cancel to 0.
  auto held = [&](SDL_Scancode a, SDL_Scancode b) { return keys_.test(a) || keys_.test(b) ? 1.0f : 0.0f; };
  Vector2 keys{held(SDL_SCANCODE_RIGHT, SDL_SCANCODE_D) - held(SDL_SCANCODE_LEFT, SDL_SCANCODE_A),
               held(SDL_SCANCODE_UP, SDL_SCANCODE_W) - held(SDL_SCANCODE_DOWN, SDL_SCANCODE_S)};
  keys += Vector2{static_cast<float>(pad_.test(kPadRight)) - static_cast<float>(pad_.test(kPadLeft)),
                  static_cast<float>(pad_.test(kPadUp)) - static_cast<float>(pad_.test(kPadDown))};
  // Keys and the d-pad run at full speed, diagonals too; the stick as far as it is pushed, past the
  // dead zone where a resting stick drifts.
  Vector2 direction = keys.normalized();
  const float tilt = std::min(stick_.magnitude(), 1.0f);
  // Speed grows from 0 at the rim of the dead zone instead of jumping. With a zone of 0.2, for
  // example, a tilt of 0.6 gives 0.4 / 0.8 = 0.5.
  if (tilt > kStickDeadZone) direction += stick_.normalized() * ((tilt - kStickDeadZone) / (1 - kStickDeadZone));
  // Keys and stick pushed together must not go faster than full speed, while a lighter push keeps
  // its smaller length.
  return direction.magnitude() > 1 ? direction.normalized() : direction;
}

void SdlInput::Steer(float seconds, const PlayArea& area) {
  if (holders_ == 0) return;
  const Vector2 direction = SteerDirection();
  if (direction == Vector2{}) return;
  const float width = static_cast<float>(area.width), height = static_cast<float>(area.height);
  const float step = kSteerSpeed * height * seconds;  // pixels
  // The step is in pixels, so each axis is divided by its own side to move equally fast on screen.
  // In an area of 1080 by 1920, 192 pixels are 0.178 of the width but 0.1 of the height.
  share_ = {std::clamp(share_.x + direction.x * step / width, 0.0f, 1.0f),
            std::clamp(share_.y + direction.y * step / height, 0.0f, 1.0f)};
  const Vector2 at{share_.x * width, share_.y * height};
  if (at == pointer_) return;  // against the edge: a finger held still sends nothing
  InputEvents::PointerMove(pointer_ = at);
}

// The game lifts the finger when focus goes; a finger still on the glass, a button or a key still
// held, is forgotten with it (their releases go to another window).
void SdlInput::LoseFocus() {
  // With these cleared, a finger or key release that still arrives finds nothing held and sends no
  // PointerUp.
  fingerDown_ = mouseDown_ = false;
  holders_ = 0;
  keys_.reset();
  pad_.reset();
  stick_ = {};
  lostThisFrame_ = true;
  // A loss cancels a gain still waiting from this frame, so lost, gained, lost ends without focus.
  regainAfterFrame_ = false;
  InputEvents::FocusLost();
}

void SdlInput::GainFocus() {
  if (lostThisFrame_) {
    // When focus is lost and regained within one frame, the gain waits for EndFrame, so the game
    // spends that frame without focus.
    regainAfterFrame_ = true;
  } else {
    InputEvents::FocusGained();
  }
}

// Without this call lostThisFrame_ would stay set after the first loss and each later gain would
// be held back.
void SdlInput::EndFrame() {
  if (regainAfterFrame_) InputEvents::FocusGained();
  lostThisFrame_ = false;
  regainAfterFrame_ = false;
}

// Pads are opened as they come (SDL reports the ones already plugged in at start), once their
// subsystem runs; a closed one lets go of what it held.
void SdlInput::OpenPad(int deviceIndex) {
  if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) == 0) return;
  SDL_GameController* known = SDL_GameControllerFromInstanceID(SDL_JoystickGetDeviceInstanceID(deviceIndex));
  // SDL counts the opens of a controller. Skipping one already listed keeps a single open to match
  // the single close in ClosePad or the destructor.
  if (known && std::find(pads_.begin(), pads_.end(), known) != pads_.end()) return;
  if (SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex)) pads_.push_back(pad);
}

void SdlInput::ClosePad(SDL_JoystickID id) {
  const auto it = std::find_if(pads_.begin(), pads_.end(), [&](SDL_GameController* pad) {
    return SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad)) == id;
  });
  if (it == pads_.end()) return;
  SDL_GameControllerClose(*it);
  pads_.erase(it);
  // Its button releases will no longer arrive, so A, the d-pad and the stick are let go here;
  // Space, if held, keeps the pointer down.
  Release(kPadA);
  pad_.reset();
  stick_ = {};
}

}  // namespace qv
