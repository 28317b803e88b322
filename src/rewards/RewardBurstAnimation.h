#pragma once

#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"

// The rays' burst behind the reward popup.
class RewardBurstAnimation : public qv::Component {
 public:
  // An animator with the parameter "Running"; the object's own when left unset.
  qv::Ref<qv::Animator> BurstAnimator;

  void ShowStartAnimation();
  void HideStartAnimation();

  void Start() override;

  static void Fields(qv::FieldList<RewardBurstAnimation, qv::Component>& f) {
    f.Add("BurstAnimator", &RewardBurstAnimation::BurstAnimator);
  }
};
