#pragma once

#include "platform/core/GameObject.h"

// The boss's death, on its explosion effect: the screen flashes white and shakes, and `count`
// blasts go off one after another at random places within `spread` of the effect, `interval`
// seconds apart. Looks only: the places come from the visual random source.
class BossDeathSequence : public qv::Component {
 public:
  qv::Ref<qv::GameObject> blast;
  int count = 6;
  float interval = 0.12f;
  float spread = 1.1f;

  void Start() override;

  static void Fields(qv::FieldList<BossDeathSequence, qv::Component>& f) {
    f.Add("blast", &BossDeathSequence::blast)
        .Add("count", &BossDeathSequence::count)
        .Add("interval", &BossDeathSequence::interval)
        .Add("spread", &BossDeathSequence::spread);
  }

 private:
  qv::Routine Chain();
};
