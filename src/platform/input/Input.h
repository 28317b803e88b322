#pragma once

#include <functional>

#include "platform/core/Math.h"

namespace qv {

// Escape on the desktop; the phone's back key arrives as Escape too.
enum class KeyCode { Escape };

enum class TouchPhase { Began, Moved, Stationary, Ended };

struct Touch {
  int fingerId = 0;
  Vector2 position;       // screen pixels from the bottom-left corner
  Vector2 deltaPosition;  // since the previous frame
  TouchPhase phase = TouchPhase::Began;
};

// The input state of the current frame, updated at the start of each frame from the events the
// backend pushed. The game has one finger: the primary pointer (button 0), which is also touch 0
// while it is down and in the frame it is lifted. Down and up flags hold for exactly one frame.
class Input {
 public:
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButton(int button);
  static bool GetMouseButtonUp(int button);
  // Screen pixels from the bottom-left corner; z is 0. Stays where the pointer was last seen.
  static Vector3 mousePosition();

  static int touchCount();
  static Touch GetTouch(int index);

  static bool GetKeyDown(KeyCode key);
  static bool GetKey(KeyCode key);
  static bool GetKeyUp(KeyCode key);

  static bool hasFocus();

  // A full-screen overlay of an outside service (a video ad, an interstitial) covers the game:
  // while one is up, the pointer, touch and key calls above report nothing to the game under it.
  // The interface's event routing, which works the overlay's own buttons, reads the pointer with
  // the UiPointer calls.
  static void AddCoveringOverlay();
  static void RemoveCoveringOverlay();
  static bool coveredByOverlay();
  static bool UiPointerDown();
  static bool UiPointerHeld();
  static bool UiPointerUp();
};

// One thing that happened to the pointer, a key or the window's focus.
struct InputEvent {
  enum class Kind { PointerDown, PointerMove, PointerUp, KeyDown, KeyUp, FocusLost, FocusGained };
  Kind kind;
  Vector2 position;
  KeyCode key = KeyCode::Escape;
  bool hasPosition = true;
};

// Where the backends (the desktop's SDL events, the scripted input of tests and scenarios) push
// what happened; the events are applied in order at the start of the next frame.
class InputEvents {
 public:
  static void PointerDown(Vector2 screen);
  static void PointerMove(Vector2 screen);
  static void PointerUp(Vector2 screen);
  static void PointerUp();  // where the pointer is
  static void KeyDown(KeyCode key);
  static void KeyUp(KeyCode key);
  // Losing focus lifts the finger and releases the keys, so nothing stays held while the window
  // is away.
  static void FocusLost();
  static void FocusGained();
  static void Push(const InputEvent& e);
  // Sees every event as it is pushed (a replay records through it); an empty one stops it.
  static void SetTap(std::function<void(const InputEvent&)> tap);
};

}  // namespace qv
