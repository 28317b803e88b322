/*
 * Show fires "Running" and Hide clears it; without an animator both do nothing.
 */
#include "menus/HomeAnimation.h"

static const qv::RegisterComponent<HomeAnimation> registered("HomeAnimation");

void HomeAnimation::Start() {
  // Looks on this object only when none was assigned.
  if (!HomeAnimator) HomeAnimator = GetComponent<qv::Animator>();
}

void HomeAnimation::Show() {
  if (HomeAnimator) HomeAnimator->SetTrigger("Running");
}

void HomeAnimation::Hide() {
  if (HomeAnimator) HomeAnimator->SetBool("Running", false);
}
