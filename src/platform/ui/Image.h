#pragma once

#include <memory>

#include "platform/render/Sprite.h"
#include "platform/ui/Graphic.h"

namespace qv {

enum class ImageType { Simple, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };

// A sprite (or a plain rectangle of its colour when it has none) stretched over the object's
// rectangle. A filled image shows only the fillAmount share of it: bars grow from fillOrigin
// (horizontal: 0 left, 1 right; vertical: 0 bottom, 1 top), a radial fill sweeps from fillOrigin
// (0 bottom, 1 right, 2 top, 3 left) clockwise or not.
class Image : public Graphic {
 public:
  Image() : Graphic(true) {}

  // Null: a plain rectangle.
  const std::shared_ptr<Sprite>& sprite() const { return sprite_; }
  void SetSprite(std::shared_ptr<Sprite> sprite) { sprite_ = std::move(sprite); }
  ImageType type() const { return type_; }
  void SetType(ImageType t) { type_ = t; }
  FillMethod fillMethod() const { return fillMethod_; }
  void SetFillMethod(FillMethod m) { fillMethod_ = m; }
  int fillOrigin() const { return fillOrigin_; }
  void SetFillOrigin(int origin) { fillOrigin_ = origin; }
  bool fillClockwise() const { return fillClockwise_; }
  void SetFillClockwise(bool clockwise) { fillClockwise_ = clockwise; }

  // Always within 0..1; a value that is not a number (a share of a zero-length period) reads 0.
  float fillAmount() const { return Clamped(fillAmount_); }
  void SetFillAmount(float amount) { fillAmount_ = Clamped(amount); }

  static void Fields(FieldList<Image, Component>& f) {
    f.Add("sprite", &Image::sprite_)
        .Add("type", &Image::type_)
        .Add("fillMethod", &Image::fillMethod_)
        .Add("fillOrigin", &Image::fillOrigin_)
        .Add("fillClockwise", &Image::fillClockwise_)
        .Add("fillAmount", &Image::fillAmount_);
    GraphicFields(f);
  }

 private:
  static float Clamped(float amount);

  std::shared_ptr<Sprite> sprite_;
  ImageType type_ = ImageType::Simple;
  FillMethod fillMethod_ = FillMethod::Horizontal;
  int fillOrigin_ = 0;
  bool fillClockwise_ = true;
  float fillAmount_ = 1;  // content may write any number; reads clamp it
};

}  // namespace qv
