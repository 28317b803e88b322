#pragma once

#include <string>
#include <vector>

#include "platform/core/GameObject.h"

// Builds the paths of the spawner on the same object from a few parameters, so a level names a
// curve instead of listing its points. The enemies come in from one side along a curve of the
// library below and each peels off to its slot in the formation, the last point of its path:
// path k ends at slots[k - 1]. A path the spawner already lists is left as it is.
//
// The library (drawn coming in from the left; "right" mirrors it), `depth` being the world height
// of the curve's lowest part:
//   arc    in from the side, a wide bow down to `depth` and up into the slots
//   swoop  down from the top corner, across the screen at `depth`, up the far side
//   loop   in low from the side, one full loop in the middle, then up
//   snake  down from the top corner, swinging from side to side down to `depth`
//   hook   straight down from the top to `depth`, a turn, and back up
//   drop   each enemy straight down from above its own slot
class FlightPaths : public qv::Component {
 public:
  std::string entry = "left";      // "left" or "right"
  std::string curve = "arc";
  float depth = 1.0f;
  std::vector<qv::Vector2> slots;  // up to seven

  // Whether path number 1 to 7 is one this component builds.
  bool Builds(int number) const;

  void Awake() override;

  static void Fields(qv::FieldList<FlightPaths, qv::Component>& f);

  // The points of path `number`'s curve, from its entry to its slot; empty for an unknown curve.
  std::vector<qv::Vector2> Points(int number) const;
};
