#include "platform/sdl/SdlInput.h"

#include "platform/input/Input.h"

namespace qv {
namespace {

bool IsBackKey(SDL_Scancode key) { return key == SDL_SCANCODE_ESCAPE || key == SDL_SCANCODE_AC_BACK; }

}  // namespace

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

  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID && !fingerDown_) {
        InputEvents::PointerDown(mouse(e.button.x, e.button.y));
      }
      break;
    case SDL_MOUSEMOTION:
      if (e.motion.which != SDL_TOUCH_MOUSEID && !fingerDown_) InputEvents::PointerMove(mouse(e.motion.x, e.motion.y));
      break;
    case SDL_MOUSEBUTTONUP:
      if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID && !fingerDown_) {
        InputEvents::PointerUp(mouse(e.button.x, e.button.y));
      }
      break;
    case SDL_FINGERDOWN:
      if (!fingerDown_) {
        fingerDown_ = true;
        finger_ = e.tfinger.fingerId;
        InputEvents::PointerDown(touch(e.tfinger));
      }
      break;
    case SDL_FINGERMOTION:
      if (fingerDown_ && e.tfinger.fingerId == finger_) InputEvents::PointerMove(touch(e.tfinger));
      break;
    case SDL_FINGERUP:
      if (fingerDown_ && e.tfinger.fingerId == finger_) {
        fingerDown_ = false;
        InputEvents::PointerUp(touch(e.tfinger));
      }
      break;
    case SDL_KEYDOWN:
      if (!e.key.repeat && IsBackKey(e.key.keysym.scancode)) InputEvents::KeyDown(KeyCode::Escape);
      break;
    case SDL_KEYUP:
      if (IsBackKey(e.key.keysym.scancode)) InputEvents::KeyUp(KeyCode::Escape);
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

// The game lifts the finger when focus goes; a finger still on the glass is forgotten with it.
void SdlInput::LoseFocus() {
  fingerDown_ = false;
  lostThisFrame_ = true;
  regainAfterFrame_ = false;
  InputEvents::FocusLost();
}

void SdlInput::GainFocus() {
  if (lostThisFrame_) {
    regainAfterFrame_ = true;
  } else {
    InputEvents::FocusGained();
  }
}

void SdlInput::EndFrame() {
  if (regainAfterFrame_) InputEvents::FocusGained();
  lostThisFrame_ = false;
  regainAfterFrame_ = false;
}

}  // namespace qv
