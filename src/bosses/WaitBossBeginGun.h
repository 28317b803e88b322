#pragma once

#include "platform/core/GameObject.h"

// Holds the boss's guns back: shows the gun-level sequencer 4 seconds after the boss enters.
class WaitBossBeginGun : public qv::Component {
 public:
  qv::Ref<qv::GameObject> shotBoss;

  void Start() override;

  static void Fields(qv::FieldList<WaitBossBeginGun, qv::Component>& f) {
    f.Add("shotBoss", &WaitBossBeginGun::shotBoss);
  }

 private:
  qv::Routine WaitBeginGun();
};
