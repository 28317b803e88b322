#pragma once

#include <vector>

#include "platform/core/GameObject.h"

// The boss's gun-level sequencer: plays the boss music and shows its gun levels one after
// another, cyclically, with a 2-second pause after each finished run.
class BulletBossControl : public qv::Component {
 public:
  std::vector<qv::Ref<qv::GameObject>> Level;  // the gun levels, all hidden at the start
  int level_current = 0;
  bool spawnedAll = false;  // the current gun level has finished its run; set by its guns
  int count = 0;            // 1 while a switch to the next gun level is under way

  void NextLevel();

  void OnEnable() override;
  void Update() override;

  static void Fields(qv::FieldList<BulletBossControl, qv::Component>& f);

 private:
  qv::Routine WaitNextLevel();
  void Show(int index) const;
};
