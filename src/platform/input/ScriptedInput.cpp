/*
 * Passes scripted pointer and key actions to the InputEvents queue. World points are converted
 * when the call is made, so a camera that moves before the next frame doesn't shift them.
 */
#include "platform/input/ScriptedInput.h"

#include "platform/input/Input.h"
#include "platform/render/Camera.h"

namespace qv {

Vector2 ScriptedInput::ToScreen(WorldPoint p) {
  return Camera::MainView().WorldToScreenPoint({p.x, p.y, 0});
}

void ScriptedInput::PointerDown(ScreenPoint p) { InputEvents::PointerDown({p.x, p.y}); }
void ScriptedInput::PointerDown(WorldPoint p) { InputEvents::PointerDown(ToScreen(p)); }
void ScriptedInput::PointerMove(ScreenPoint p) { InputEvents::PointerMove({p.x, p.y}); }
void ScriptedInput::PointerMove(WorldPoint p) { InputEvents::PointerMove(ToScreen(p)); }
void ScriptedInput::PointerUp() { InputEvents::PointerUp(); }
void ScriptedInput::PointerUp(ScreenPoint p) { InputEvents::PointerUp({p.x, p.y}); }
void ScriptedInput::PointerUp(WorldPoint p) { InputEvents::PointerUp(ToScreen(p)); }

void ScriptedInput::Back() {
  // The order matters: a release before the press would be ignored and leave the key held.
  InputEvents::KeyDown(KeyCode::Escape);
  InputEvents::KeyUp(KeyCode::Escape);
}

}  // namespace qv
