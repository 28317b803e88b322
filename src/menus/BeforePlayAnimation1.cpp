/*
 * Show fires "Running" and Hide clears it; without an animator both do nothing.
 */
#include "menus/BeforePlayAnimation1.h"

static const qv::RegisterComponent<BeforePlayAnimation1> registered("BeforePlayAnimation1");

void BeforePlayAnimation1::Start() {
  // An animator already assigned wins over the one on this object.
  if (!BeforeStartAnimator) BeforeStartAnimator = GetComponent<qv::Animator>();
}

void BeforePlayAnimation1::Show() {
  if (BeforeStartAnimator) BeforeStartAnimator->SetTrigger("Running");
}

void BeforePlayAnimation1::Hide() {
  if (BeforeStartAnimator) BeforeStartAnimator->SetBool("Running", false);
}
