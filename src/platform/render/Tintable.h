#pragma once

#include "platform/core/Math.h"

namespace qv {

// Something drawn with a colour that animations can change (sprites, UI images and labels).
class Tintable {
 public:
  virtual ~Tintable() = default;
  virtual Color color() const = 0;
  virtual void SetColor(Color c) = 0;
};

}  // namespace qv
