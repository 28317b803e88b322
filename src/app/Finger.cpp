/*
 * Queues taps and drags as steps and plays them into the scripted pointer, one step for each call
 * of Next. Planning only appends to the queue, so a tap planned during a drag starts after the
 * drag has lifted. The free functions tell a caller where a user-interface object is and bring one
 * nearer the middle by planning a drag.
 */
#include "app/Finger.h"

#include <algorithm>

#include "platform/input/ScriptedInput.h"
#include "platform/render/Screen.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

void FingerMoves::Tap(qv::Vector2 screen) {
  steps_.push_back({Kind::Down, screen});
  steps_.push_back({Kind::Up, screen});
}

void FingerMoves::Drag(qv::Vector2 from, qv::Vector2 to, int frames) {
  steps_.push_back({Kind::Down, from});
  // With 12 frames the fractions run from 1/12 to 12/12, so the last move ends at `to`; with 0
  // frames nothing is divided or added.
  for (int i = 1; i <= frames; ++i) steps_.push_back({Kind::Move, from + (to - from) * (float(i) / float(frames))});
  for (int i = 0; i < 4; ++i) steps_.push_back({Kind::Rest, to});
  steps_.push_back({Kind::Up, to});
}

bool FingerMoves::Next() {
  if (steps_.empty()) return false;
  const Step step = steps_.front();
  steps_.pop_front();
  const qv::ScreenPoint at{step.at.x, step.at.y};
  switch (step.kind) {
    case Kind::Down:
      qv::ScriptedInput::PointerDown(at);
      down_ = true;
      break;
    case Kind::Move:
      qv::ScriptedInput::PointerMove(at);
      break;
    case Kind::Rest:
      break;
    case Kind::Up:
      qv::ScriptedInput::PointerUp(at);
      down_ = false;
      break;
  }
  return true;
}

void FingerMoves::Clear() {
  steps_.clear();
  // A press that was planned but not yet played has not set down_, so it needs no lift.
  if (down_) qv::ScriptedInput::PointerUp();
  down_ = false;
}

bool Usable(const qv::GameObject* button) {
  const auto* b = button ? button->GetComponent<qv::Button>() : nullptr;
  return b && button->activeInHierarchy() && b->interactable;
}

qv::Vector2 ScreenCentre(const qv::GameObject& object) {
  const qv::Canvas* canvas = object.GetComponentInParent<qv::Canvas>();
  // Without a canvas above the object the answer is (-1, -1), which WellInView refuses.
  return canvas ? canvas->CanvasToScreen(qv::RectTransform::LocalToCanvasOf(object, {0, 0})) : qv::Vector2{-1, -1};
}

bool WellInView(qv::Vector2 screen) {
  const float w = float(qv::Screen::width()), h = float(qv::Screen::height());
  return screen.x >= 0 && screen.x <= w && screen.y >= h / 8 && screen.y <= h * 7 / 8;
}

void DragTowardsMiddle(FingerMoves& finger, const qv::GameObject& object) {
  const float w = float(qv::Screen::width()), h = float(qv::Screen::height());
  const qv::Vector2 middle{w / 2, h / 2};
  // At most a third of the screen at a time, at a finger's pace.
  const float by = std::clamp(middle.y - ScreenCentre(object).y, -h / 3, h / 3);
  // On a screen 900 high, an object at y 100 is 350 below the middle; that is cut to 300, so the
  // finger goes from 450 to 750.
  finger.Drag(middle, {middle.x, middle.y + by}, 12);
}
