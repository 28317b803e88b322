#pragma once

#include "platform/core/Component.h"
#include "platform/render/Tintable.h"

namespace qv {

class Canvas;
class RectTransform;

// Something a canvas draws over its object's rectangle (images, labels). A raycast target takes the
// pointer: the topmost one under it receives the press.
class Graphic : public Component, public Tintable {
 public:
  Color color() const override { return color_; }
  void SetColor(Color c) override { color_ = c; }
  bool raycastTarget() const { return raycastTarget_; }
  void SetRaycastTarget(bool on) { raycastTarget_ = on; }

  // The canvas this graphic belongs to: the nearest one above it, or null.
  Canvas* canvas() const;
  // Inside the object's rectangle, whatever its turn and scale.
  bool ContainsCanvasPoint(Vector2 canvasPoint) const;

 protected:
  explicit Graphic(bool raycastTarget) : raycastTarget_(raycastTarget) {}

  template <class T>
  static void GraphicFields(FieldList<T, Component>& f) {
    f.template Add<Color>("color", &Graphic::color_).template Add<bool>("raycastTarget", &Graphic::raycastTarget_);
  }

 private:
  Color color_ = Color::white();
  bool raycastTarget_;
};

}  // namespace qv
