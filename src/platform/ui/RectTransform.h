#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace qv {

class Canvas;
class GameObject;

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;

  Vector2 min() const { return {x, y}; }
  Vector2 max() const { return {x + width, y + height}; }
  Vector2 size() const { return {width, height}; }
  bool Contains(Vector2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
};

// The layout of a user-interface object inside its parent's rectangle, in canvas units. The anchors
// pick a point (or, when apart, a stretch) of the parent's rectangle; the pivot is the point of this
// rectangle that sits at the anchors plus the anchored position. The anchored position *is* the
// object's transform local position (x, y), so code that moves, turns or scales the transform moves,
// turns or scales the rectangle; popups scale in through the transform.
//
// An object under a canvas without a RectTransform fills its parent's rectangle.
class RectTransform : public Component {
 public:
  Vector2 anchorMin{0.5f, 0.5f};
  Vector2 anchorMax{0.5f, 0.5f};
  Vector2 pivot{0.5f, 0.5f};
  Vector2 sizeDelta{100, 100};

  Vector2 anchoredPosition() const;
  void SetAnchoredPosition(Vector2 p);

  // One step of the layout, from the parent's rectangle: the child's rectangle in its own space,
  // and where a point of its space lies in its parent's. (RectOf and LocalToCanvasOf walk these up
  // to the canvas; a painter walking down the tree takes one step per object.)
  static Rect RectIn(const GameObject& child, const Rect& parentRect);
  static Vector2 ToParent(const GameObject& child, const Rect& parentRect, Vector2 local);

  // In the object's own space: the pivot is the origin.
  Rect rect() const { return RectOf(*gameObject()); }
  Vector2 LocalToCanvas(Vector2 local) const { return LocalToCanvasOf(*gameObject(), local); }
  Vector2 CanvasToLocal(Vector2 canvasPoint) const { return CanvasToLocalOf(*gameObject(), canvasPoint); }
  // Bottom-left, top-left, top-right, bottom-right, in canvas units.
  void GetCanvasCorners(Vector2 (&corners)[4]) const;

  // The same for any object, with or without a RectTransform. A canvas object's rectangle is the
  // whole canvas, centred on the origin.
  static Rect RectOf(const GameObject& go);
  static Vector2 LocalToCanvasOf(const GameObject& go, Vector2 local);
  static Vector2 CanvasToLocalOf(const GameObject& go, Vector2 canvasPoint);

  static void Fields(FieldList<RectTransform, Component>& f);
};

}  // namespace qv
