/*
 * Finds the canvas a graphic belongs to and tests points against its rectangle.
 */
#include "platform/ui/Graphic.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace qv {

Canvas* Graphic::canvas() const { return GetComponentInParent<Canvas>(); }

bool Graphic::ContainsCanvasPoint(Vector2 canvasPoint) const {
  const GameObject& go = *gameObject();
  // The point is moved into the object's local space first, where the rectangle is not turned.
  return RectTransform::RectOf(go).Contains(RectTransform::CanvasToLocalOf(go, canvasPoint));
}

}  // namespace qv
