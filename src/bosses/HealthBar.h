#pragma once

#include "platform/core/GameObject.h"

// The boss's health bar: its width follows the boss's remaining health. Player bullets lower
// `currentHealth` through `instance` at each hit on the boss.
class HealthBar : public qv::Component {
 public:
  static qv::Ref<HealthBar> instance;  // the bar created last

  int maxHealth = 0;
  int currentHealth = 0;
  float originalScale = 0;  // the bar's full width (its local x scale at creation)

  void Awake() override;
  void Update() override;

  static void Fields(qv::FieldList<HealthBar, qv::Component>& f);
};
