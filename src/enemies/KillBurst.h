#pragma once

#include "platform/core/GameObject.h"

// The burst an enemy leaves when it is shot down, on the enemy: `burst` is made for a body one
// world unit across and is scaled to this enemy's drawn size, so a big body bursts big.
class KillBurst : public qv::Component {
 public:
  qv::Ref<qv::GameObject> burst;

  // Leaves the burst where the enemy is now; the killing bullet calls it.
  void Burst();

  static void Fields(qv::FieldList<KillBurst, qv::Component>& f) { f.Add("burst", &KillBurst::burst); }
};
