/*
 * Resets the Animator's "Hit" bool when the "stop_animation" event arrives; on an object without
 * an Animator the event does nothing.
 */
#include "bosses/StopHitBullet.h"

#include "platform/anim/Animator.h"

static const qv::RegisterComponent<StopHitBullet> registered("StopHitBullet");

void StopHitBullet::Start() { ani = GetComponent<qv::Animator>(); }

void StopHitBullet::stop_animation() {
  if (ani) ani->SetBool("Hit", false);
}

void StopHitBullet::OnAnimationEvent(std::string_view name) {
  if (name == "stop_animation") stop_animation();
}
