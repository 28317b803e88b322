/*
 * Starts and stops the burst through the animator's "Running" parameter, rebinding first each
 * time; without an animator both calls do nothing.
 */
#include "rewards/RewardBurstAnimation.h"

static const qv::RegisterComponent<RewardBurstAnimation> registered("RewardBurstAnimation");

void RewardBurstAnimation::Start() {
  // An animator assigned beforehand is kept.
  if (!BurstAnimator) BurstAnimator = GetComponent<qv::Animator>();
}

void RewardBurstAnimation::ShowStartAnimation() {
  if (!BurstAnimator) return;
  BurstAnimator->Rebind();
  BurstAnimator->SetTrigger("Running");
}

void RewardBurstAnimation::HideStartAnimation() {
  if (!BurstAnimator) return;
  BurstAnimator->Rebind();
  BurstAnimator->SetBool("Running", false);
}
