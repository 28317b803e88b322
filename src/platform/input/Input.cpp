/*
 * Gathers pushed input events in a queue and, at the start of a frame, plays them in order into
 * one shared state that the static calls read until the next frame. Held flags last across frames,
 * while down and up flags are cleared before the queue is applied. The calls meant for the game
 * also check the count of covering overlays; the UiPointer calls read the same state without that
 * check.
 */
#include "platform/input/Input.h"

#include <array>
#include <functional>
#include <vector>

#include "platform/core/Engine.h"

namespace qv {
namespace {

// KeyCode values index the key array directly and unchecked, so this must grow with the enum.
constexpr size_t kKeyCount = 1;

struct KeyState {
  bool held = false, down = false, up = false;
};

struct PointerAndKeys {
  bool pointerDown = false, pointerHeld = false, pointerUp = false;
  Vector2 position, previousPosition;
  std::array<KeyState, kKeyCount> keys{};
  bool focus = true;
  int coveringOverlays = 0;
};

class InputSystem final : public EngineSystem {
 public:
  InputSystem() { Engine::AddSystem(this); }

  void Push(const InputEvent& e) {
    // The tap runs at once, before the event is queued, so it sees the event ahead of the frame
    // that applies it.
    if (tap_) tap_(e);
    queue_.push_back(e);
  }
  void SetTap(std::function<void(const InputEvent&)> tap) { tap_ = std::move(tap); }
  const PointerAndKeys& state() const { return s_; }
  PointerAndKeys& state() { return s_; }

  void BeginFrame() override {
    // Taken before the queue is applied, so the delta spans all moves of the frame: from x 10,
    // moves to 14 and 20 give 10.
    s_.previousPosition = s_.position;
    // Cleared before the events run; clearing afterwards would wipe the flags they set.
    s_.pointerDown = s_.pointerUp = false;
    for (auto& k : s_.keys) k.down = k.up = false;
    for (const InputEvent& e : queue_) Apply(e);
    queue_.clear();
  }

  void Reset() override {
    // Returns focus to true and the overlay count to zero along with the pointer and keys. The tap
    // is not part of this state and stays set.
    s_ = {};
    queue_.clear();
  }

  SystemOrder order() const override { return SystemOrder::Input; }

 private:
  void Apply(const InputEvent& e) {
    using Kind = InputEvent::Kind;
    switch (e.kind) {
      case Kind::PointerDown:
        s_.position = e.position;
        // A second press while held moves the pointer but raises no new down flag. A press and
        // lift queued together leave both down and up set, with held false.
        if (!s_.pointerHeld) s_.pointerHeld = s_.pointerDown = true;
        break;
      case Kind::PointerMove:
        s_.position = e.position;
        break;
      case Kind::PointerUp:
        if (e.hasPosition) s_.position = e.position;
        Release();
        break;
      case Kind::KeyDown: {
        KeyState& k = s_.keys[static_cast<size_t>(e.key)];
        if (!k.held) k.held = k.down = true;
        break;
      }
      case Kind::KeyUp:
        ReleaseKey(s_.keys[static_cast<size_t>(e.key)]);
        break;
      case Kind::FocusLost:
        s_.focus = false;
        Release();
        for (auto& k : s_.keys) ReleaseKey(k);
        break;
      case Kind::FocusGained:
        s_.focus = true;
        break;
    }
  }
  // Raises the up flag only if the pointer was held, so a stray lift, or losing focus with no
  // finger down, reports nothing.
  void Release() {
    if (s_.pointerHeld) {
      s_.pointerHeld = false;
      s_.pointerUp = true;
    }
  }
  static void ReleaseKey(KeyState& k) {
    if (k.held) {
      k.held = false;
      k.up = true;
    }
  }

  PointerAndKeys s_;
  std::vector<InputEvent> queue_;
  std::function<void(const InputEvent&)> tap_;
};

InputSystem& System() {
  // Built on first use, so a call from another file's static initialiser finds it ready.
  static InputSystem system;
  return system;
}
const PointerAndKeys& State() { return System().state(); }

// Registered before the first frame, so the flags are cleared every frame whoever reads them.
[[maybe_unused]] const bool registered = (System(), true);

}  // namespace

// An overlay only hides the state here; events still update it underneath, so a finger held when
// the overlay goes shows as held.
bool Input::GetMouseButtonDown(int button) { return button == 0 && !coveredByOverlay() && State().pointerDown; }
bool Input::GetMouseButton(int button) { return button == 0 && !coveredByOverlay() && State().pointerHeld; }
bool Input::GetMouseButtonUp(int button) { return button == 0 && !coveredByOverlay() && State().pointerUp; }
Vector3 Input::mousePosition() { return State().position; }

int Input::touchCount() {
  const PointerAndKeys& s = State();
  if (coveredByOverlay()) return 0;
  // The up flag counts because held is already false in the frame of the lift.
  return s.pointerHeld || s.pointerDown || s.pointerUp ? 1 : 0;
}

Touch Input::GetTouch(int index) {
  const PointerAndKeys& s = State();
  if (index != 0 || touchCount() == 0) return {};
  Touch t;
  t.position = s.position;
  // The jump from where the pointer was last seen to a new press is not a drag: last at x 0,
  // pressed at x 300, the delta is zero.
  t.deltaPosition = s.pointerDown ? Vector2{} : s.position - s.previousPosition;
  if (s.pointerDown) {
    t.phase = TouchPhase::Began;
  } else if (s.pointerUp) {
    t.phase = TouchPhase::Ended;
  } else {
    t.phase = t.deltaPosition == Vector2{} ? TouchPhase::Stationary : TouchPhase::Moved;
  }
  return t;
}

bool Input::GetKeyDown(KeyCode key) { return !coveredByOverlay() && State().keys[static_cast<size_t>(key)].down; }
bool Input::GetKey(KeyCode key) { return !coveredByOverlay() && State().keys[static_cast<size_t>(key)].held; }
bool Input::GetKeyUp(KeyCode key) { return !coveredByOverlay() && State().keys[static_cast<size_t>(key)].up; }
bool Input::hasFocus() { return State().focus; }

// A count, not a flag: with two overlays up, removing one still leaves the game covered.
void Input::AddCoveringOverlay() { ++System().state().coveringOverlays; }
void Input::RemoveCoveringOverlay() {
  int& n = System().state().coveringOverlays;
  if (n > 0) --n;  // an overlay that goes after Engine::Reset has nothing left to remove
}
bool Input::coveredByOverlay() { return State().coveringOverlays > 0; }
bool Input::UiPointerDown() { return State().pointerDown; }
bool Input::UiPointerHeld() { return State().pointerHeld; }
bool Input::UiPointerUp() { return State().pointerUp; }

void InputEvents::Push(const InputEvent& e) { System().Push(e); }
void InputEvents::SetTap(std::function<void(const InputEvent&)> tap) { System().SetTap(std::move(tap)); }
void InputEvents::PointerDown(Vector2 screen) { System().Push({InputEvent::Kind::PointerDown, screen}); }
void InputEvents::PointerMove(Vector2 screen) { System().Push({InputEvent::Kind::PointerMove, screen}); }
void InputEvents::PointerUp(Vector2 screen) { System().Push({InputEvent::Kind::PointerUp, screen}); }
// The empty position is ignored because hasPosition is false; the key is there only to reach that
// last field.
void InputEvents::PointerUp() { System().Push({InputEvent::Kind::PointerUp, {}, KeyCode::Escape, false}); }
void InputEvents::KeyDown(KeyCode key) { System().Push({InputEvent::Kind::KeyDown, {}, key}); }
void InputEvents::KeyUp(KeyCode key) { System().Push({InputEvent::Kind::KeyUp, {}, key}); }
void InputEvents::FocusLost() { System().Push({InputEvent::Kind::FocusLost, {}}); }
void InputEvents::FocusGained() { System().Push({InputEvent::Kind::FocusGained, {}}); }

}  // namespace qv
