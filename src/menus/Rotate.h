#pragma once

#include "platform/core/GameObject.h"

// Spins its object at 100 degrees per second of scaled time, counter-clockwise.
class Rotate : public qv::Component {
 public:
  void Update() override;

  static void Fields(qv::FieldList<Rotate, qv::Component>&) {}
};
