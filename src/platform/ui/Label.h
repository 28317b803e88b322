#pragma once

#include <string>

#include "platform/ui/Graphic.h"

namespace qv {

enum class TextAlignment {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight,
};

// A line or block of text in its rectangle. The game reads some labels back as numbers, so the
// text is kept exactly as set.
class Label : public Graphic {
 public:
  // Text seldom takes the pointer; a label over a button must not hide the button.
  Label() : Graphic(false) {}

  const std::string& text() const { return text_; }
  void SetText(std::string text) { text_ = std::move(text); }
  int fontSize() const { return fontSize_; }
  void SetFontSize(int size) { fontSize_ = size; }
  TextAlignment alignment() const { return alignment_; }
  void SetAlignment(TextAlignment a) { alignment_ = a; }

  static void Fields(FieldList<Label, Component>& f) {
    f.Add("text", &Label::text_).Add("fontSize", &Label::fontSize_).Add("alignment", &Label::alignment_);
    GraphicFields(f);
  }

 private:
  std::string text_;
  int fontSize_ = 40;
  TextAlignment alignment_ = TextAlignment::MiddleCenter;
};

}  // namespace qv
