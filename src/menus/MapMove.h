#pragma once

#include "platform/core/GameObject.h"

// Drifts its object from startPotion to endPosition at `speed` units per second of scaled time,
// then puts it back at the start, forever.
class MapMove : public qv::Component {
 public:
  qv::Vector3 startPotion;
  qv::Vector3 endPosition;
  float speed = 0;

  void Update() override;

  static void Fields(qv::FieldList<MapMove, qv::Component>& f) {
    f.Add("startPotion", &MapMove::startPotion).Add("endPosition", &MapMove::endPosition).Add("speed", &MapMove::speed);
  }
};
