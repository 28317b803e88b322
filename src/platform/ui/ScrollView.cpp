/*
 * Scrolls by shifting the content's anchored position; no separate scroll offset is kept, so the
 * position is measured anew from the content's bounds in the viewport's space. BeginDrag records a
 * starting point, Drag moves relative to it, and LateUpdate samples the speed during a drag and
 * glides with it afterwards. Both kinds of movement pass through Clamp and then MoveContent.
 * Enabled views sit in a shared list that ClippingAt searches.
 */
#include "platform/ui/ScrollView.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/ui/Canvas.h"

namespace qv {
namespace {

// Built on first use, so it does not depend on the order of static initialization. The pointers
// are not owned: OnEnable adds them and OnDisable takes them out.
std::vector<ScrollView*>& ActiveScrollViews() {
  static std::vector<ScrollView*> views;
  return views;
}

// Below this the content is at rest (viewport units per second).
constexpr float kRestSpeed = 1;

float& AxisRef(Vector2& v, int axis) { return axis == 0 ? v.x : v.y; }
float Axis(Vector2 v, int axis) { return axis == 0 ? v.x : v.y; }

}  // namespace

GameObject* ScrollView::viewportObject() const { return viewport ? viewport->gameObject() : gameObject(); }

// Needs a content; callers check for it first.
Rect ScrollView::ContentBounds() const {
  Vector2 corners[4];
  content->GetCanvasCorners(corners);
  const GameObject& view = *viewportObject();
  Vector2 lo = RectTransform::CanvasToLocalOf(view, corners[0]), hi = lo;
  // All four corners count, because content turned relative to the viewport can have its extremes
  // at any of them.
  for (const Vector2& c : corners) {
    const Vector2 p = RectTransform::CanvasToLocalOf(view, c);
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
  }
  return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

Vector2 ScrollView::normalizedPosition() const {
  if (!content) return {};
  const Rect bounds = ContentBounds();
  const Rect view = RectTransform::RectOf(*viewportObject());
  Vector2 result;
  for (int axis = 0; axis < 2; ++axis) {
    const float hidden = Axis(bounds.size(), axis) - Axis(view.size(), axis);
    // For content from -500 to 500 in a view from -200 to 200, 600 units are hidden and the result
    // is (-200 + 500) / 600 = 0.5.
    if (hidden > 0) AxisRef(result, axis) = (Axis(view.min(), axis) - Axis(bounds.min(), axis)) / hidden;
  }
  return result;
}

void ScrollView::SetNormalizedPosition(Vector2 position) {
  if (!content) return;
  const Rect bounds = ContentBounds();
  const Rect view = RectTransform::RectOf(*viewportObject());
  Vector2 move;
  for (int axis = 0; axis < 2; ++axis) {
    const float hidden = Axis(bounds.size(), axis) - Axis(view.size(), axis);
    if (hidden <= 0) continue;
    // The inverse of normalizedPosition: with the view's minimum at -200 and 600 hidden, position
    // 1 wants the content's minimum at -800, which brings its far end to the view's far edge at
    // 200.
    const float wantedMin = Axis(view.min(), axis) - Mathf::Clamp01(Axis(position, axis)) * hidden;
    AxisRef(move, axis) = wantedMin - Axis(bounds.min(), axis);
  }
  MoveContent(move);
}

// The other axis is read and written back, so it stays where it is.
void ScrollView::SetHorizontalNormalizedPosition(float x) { SetNormalizedPosition({x, normalizedPosition().y}); }
void ScrollView::SetVerticalNormalizedPosition(float y) { SetNormalizedPosition({normalizedPosition().x, y}); }

Vector2 ScrollView::PointerInViewport(Vector2 screen) const {
  // Outside a canvas nothing is on the screen to drag; every pointer reads as the same point.
  const Canvas* canvas = GetComponentInParent<Canvas>();
  if (!canvas) return {};
  return RectTransform::CanvasToLocalOf(*viewportObject(), canvas->ScreenToCanvas(screen));
}

Vector2 ScrollView::Clamp(Vector2 move) const {
  const Rect bounds = ContentBounds();
  const Rect view = RectTransform::RectOf(*viewportObject());
  for (int axis = 0; axis < 2; ++axis) {
    float& m = AxisRef(move, axis);
    if (Axis(bounds.size(), axis) <= Axis(view.size(), axis)) {
      m = 0;
      continue;
    }
    const float lo = Axis(bounds.min(), axis) + m, hi = Axis(bounds.max(), axis) + m;
    // Content larger than the view can uncover only one edge at a time. With content from -500 to
    // 500 and a view from -200 to 200, a move of 400 would put the low edge at -100, so it is cut
    // to 300.
    if (lo > Axis(view.min(), axis)) {
      m -= lo - Axis(view.min(), axis);
    } else if (hi < Axis(view.max(), axis)) {
      m += Axis(view.max(), axis) - hi;
    }
  }
  return move;
}

void ScrollView::MoveContent(Vector2 move) {
  if (move == Vector2{}) return;
  // The move is in the viewport's space; the content's anchored position is in its parent's.
  const GameObject& view = *viewportObject();
  const Transform* parentTransform = content->transform()->parent();
  if (!parentTransform) return;
  const GameObject& parent = *parentTransform->gameObject();
  // Mapping both the origin and the end of the move and subtracting cancels the offset between the
  // two spaces, leaving only the turn and scale.
  const Vector2 from = RectTransform::CanvasToLocalOf(parent, RectTransform::LocalToCanvasOf(view, {}));
  const Vector2 to = RectTransform::CanvasToLocalOf(parent, RectTransform::LocalToCanvasOf(view, move));
  content->SetAnchoredPosition(content->anchoredPosition() + (to - from));
}

void ScrollView::BeginDrag(Vector2 screen) {
  if (!content) return;
  dragging_ = true;
  velocity = {};
  dragStartPointer_ = PointerInViewport(screen);
  dragStartContent_ = ContentBounds().min();
}

void ScrollView::Drag(Vector2 screen) {
  if (!dragging_ || !content) return;
  // Measured from the start of the drag rather than the last event, so after the finger overshoots
  // an edge the content waits until the finger comes back to where it held it. Taking off the
  // current minimum turns the target into a move: start -500, finger +30, now at -490 gives 20.
  Vector2 wanted = dragStartContent_ + (PointerInViewport(screen) - dragStartPointer_) - ContentBounds().min();
  if (!horizontal) wanted.x = 0;
  if (!vertical) wanted.y = 0;
  MoveContent(Clamp(wanted));
}

void ScrollView::EndDrag() { dragging_ = false; }

void ScrollView::LateUpdate() {
  const float dt = Time::unscaledDeltaTime();
  // This also guards the division by dt below.
  if (!content || dt <= 0) return;
  Vector2 now = ContentBounds().min();
  if (dragging_) {
    // The speed is blended in to smooth out uneven pointer steps: a frame of 0.02 seconds moves it
    // a fifth of the way to the latest sample.
    if (inertia && hasPrevious_) velocity = Vector2::Lerp(velocity, (now - previousContent_) / dt, dt * 10);
  } else if (!inertia) {
    velocity = {};
  } else if (velocity != Vector2{}) {
    for (int axis = 0; axis < 2; ++axis) {
      float& v = AxisRef(velocity, axis);
      // The power makes the slowing independent of frame rate: two frames of half a second keep
      // the same share as one of a full second.
      v *= std::pow(decelerationRate, dt);
      if (std::fabs(v) < kRestSpeed) v = 0;
    }
    const Vector2 wanted = velocity * dt;
    const Vector2 allowed = Clamp(wanted);
    // Stopped by an edge.
    for (int axis = 0; axis < 2; ++axis)
      if (Axis(allowed, axis) != Axis(wanted, axis)) AxisRef(velocity, axis) = 0;
    MoveContent(allowed);
    // Measured again after the glide, so the next frame's sample does not count this movement.
    now = ContentBounds().min();
  }
  previousContent_ = now;
  hasPrevious_ = true;
}

const ScrollView* ScrollView::ClippingAt(const GameObject& go) {
  // If two enabled views share a viewport, the one enabled first is returned.
  for (const ScrollView* v : ActiveScrollViews())
    if (v->viewportObject() == &go) return v;
  return nullptr;
}

void ScrollView::OnEnable() {
  ActiveScrollViews().push_back(this);
  // The content may have moved while the view was off; comparing with the old position would read
  // as a burst of speed.
  hasPrevious_ = false;
}

void ScrollView::OnDisable() {
  std::erase(ActiveScrollViews(), this);
  dragging_ = false;
  velocity = {};
}

static const RegisterComponent<ScrollView> registered("ScrollView");

}  // namespace qv
