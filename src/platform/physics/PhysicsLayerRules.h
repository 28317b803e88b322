#pragma once

#include <vector>

#include "platform/core/Component.h"

namespace qv {

// The layer pairs of a scene that never touch (bullets never test bullets, for instance), kept as
// content like the collision matrix of the engines we mirror. Applied when the object wakes; each
// scene's rules start from "everything touches everything".
class PhysicsLayerRules : public Component {
 public:
  struct Pair {
    int a = 0;
    int b = 0;
    static void Fields(FieldList<Pair>& f) { f.Add("a", &Pair::a).Add("b", &Pair::b); }
  };
  std::vector<Pair> ignore;

  void Awake() override;

  static void Fields(FieldList<PhysicsLayerRules, Component>& f) { f.Add("ignore", &PhysicsLayerRules::ignore); }
};

}  // namespace qv
