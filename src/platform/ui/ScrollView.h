#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/ui/RectTransform.h"

namespace qv {

// A window (the viewport) onto a larger content rectangle that the finger drags along the allowed
// axes. The content never leaves the viewport's edges; released, it glides on and slows by
// decelerationRate (the share of speed kept after one second) while inertia is on. The viewport
// also clips the pointer: content outside it takes no presses. Runs on real time, so it scrolls
// the same under a paused game.
class ScrollView : public Component {
 public:
  Ref<RectTransform> content;
  Ref<RectTransform> viewport;  // null: the scroll view's own rectangle
  bool horizontal = false;
  bool vertical = true;
  bool inertia = true;
  float decelerationRate = 0.135f;
  Vector2 velocity;  // viewport units per second

  // 0 shows the left/bottom end of the content, 1 the right/top end; an axis whose content fits
  // in the viewport reads 0 and cannot be moved.
  Vector2 normalizedPosition() const;
  void SetNormalizedPosition(Vector2 position);
  float horizontalNormalizedPosition() const { return normalizedPosition().x; }
  void SetHorizontalNormalizedPosition(float x);
  float verticalNormalizedPosition() const { return normalizedPosition().y; }
  void SetVerticalNormalizedPosition(float y);
  void StopMovement() { velocity = {}; }

  GameObject* viewportObject() const;
  bool dragging() const { return dragging_; }
  // The pointer's drag, from the event system (screen pixels).
  void BeginDrag(Vector2 screen);
  void Drag(Vector2 screen);
  void EndDrag();

  // The active scroll view whose viewport is this object, if any: the viewport clips hits below it.
  static const ScrollView* ClippingAt(const GameObject& go);

  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;

  static void Fields(FieldList<ScrollView, Component>& f) {
    f.Add("content", &ScrollView::content)
        .Add("viewport", &ScrollView::viewport)
        .Add("horizontal", &ScrollView::horizontal)
        .Add("vertical", &ScrollView::vertical)
        .Add("inertia", &ScrollView::inertia)
        .Add("decelerationRate", &ScrollView::decelerationRate);
  }

 private:
  // The content's bounding box in the viewport's space.
  Rect ContentBounds() const;
  Vector2 PointerInViewport(Vector2 screen) const;
  // The part of a move (in viewport space) that keeps the content over the viewport's edges.
  Vector2 Clamp(Vector2 move) const;
  void MoveContent(Vector2 move);

  bool dragging_ = false;
  Vector2 dragStartPointer_;
  Vector2 dragStartContent_;  // ContentBounds().min() at the start of the drag
  Vector2 previousContent_;
  bool hasPrevious_ = false;
};

}  // namespace qv
