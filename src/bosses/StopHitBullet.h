#pragma once

#include "platform/core/GameObject.h"

namespace qv {
class Animator;
}

// Clears the hit flag of an enemy's hit flash when the flash ends (its clip's "stop_animation"
// event), so hits taken during a flash do not queue another.
class StopHitBullet : public qv::Component {
 public:
  qv::Ref<qv::Animator> ani;

  void stop_animation();

  void Start() override;
  void OnAnimationEvent(std::string_view name) override;

  static void Fields(qv::FieldList<StopHitBullet, qv::Component>& f) {
    f.Handler<&StopHitBullet::stop_animation>("stop_animation");
  }
};
