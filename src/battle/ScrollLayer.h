#pragma once

#include "platform/core/GameObject.h"

// One layer of the battle's background: slides down the screen at its own speed (nearer layers
// faster, which gives the depth) and steps back up by one tile height, so two tiles stacked one
// tile apart cover the screen without a seam. Scaled time: a paused battle stands still.
class ScrollLayer : public qv::Component {
 public:
  float speed = 0.5f;   // world units per second, downwards
  float height = 10;    // height of one tile: the distance after which the picture repeats

  void Update() override;

  static void Fields(qv::FieldList<ScrollLayer, qv::Component>& f) {
    f.Add("speed", &ScrollLayer::speed).Add("height", &ScrollLayer::height);
  }
};
