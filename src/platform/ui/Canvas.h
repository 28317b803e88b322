#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace qv {

// The root of a user interface drawn over the play field. Its objects are laid out in canvas units:
// the reference resolution scaled to fit the play area (Screen), origin at the centre of the screen.
// The canvas object's own transform plays no part; canvases draw and take the pointer in
// sortingOrder (higher over lower; equal orders in the order they were shown).
class Canvas : public Component {
 public:
  static constexpr Vector2 kReferenceResolution{1080, 1920};

  Vector2 referenceResolution = kReferenceResolution;
  int sortingOrder = 0;

  // Screen pixels per canvas unit: the reference resolution fits the play area, and the canvas
  // grows along the other axis when the play area is not of the reference's shape.
  float scaleFactor() const { return ScaleFor(referenceResolution); }
  Vector2 size() const { return SizeFor(referenceResolution); }
  static float ScaleFor(Vector2 referenceResolution);
  static Vector2 SizeFor(Vector2 referenceResolution);
  Vector2 ScreenToCanvas(Vector2 screen) const;
  Vector2 CanvasToScreen(Vector2 canvasPoint) const;

  // Active canvases, bottom first, into `order` (its room kept by the caller between frames).
  static void InDrawOrder(std::vector<Canvas*>& order);

  void OnEnable() override;
  void OnDisable() override;

  static void Fields(FieldList<Canvas, Component>& f) {
    f.Add("referenceResolution", &Canvas::referenceResolution).Add("sortingOrder", &Canvas::sortingOrder);
  }
};

}  // namespace qv
