#pragma once

#include "platform/core/GameObject.h"

// A placeholder some enemy objects carry; it does nothing.
class RandomItem : public qv::Component {
 public:
  void Randomitem() {}

  static void Fields(qv::FieldList<RandomItem, qv::Component>&) {}
};
