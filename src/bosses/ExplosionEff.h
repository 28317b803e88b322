#pragma once

#include "platform/core/GameObject.h"

namespace qv {
class CircleCollider2D;
class ParticleSystem;
}  // namespace qv

// An explosion whose trigger area grows to RadiusMaximum and then switches off; the object goes
// five real seconds after Play.
class ExplosionEff : public qv::Component {
 public:
  qv::Ref<qv::ParticleSystem> parobj;
  bool playing = false;
  float RadiusMaximum = 0;
  qv::Ref<qv::CircleCollider2D> explosionCollider;

  void Play();

  void FixedUpdate() override;
  // Templates set the explosion off with a clip event named "Play".
  void OnAnimationEvent(std::string_view name) override;

  static void Fields(qv::FieldList<ExplosionEff, qv::Component>& f);

 private:
  qv::Routine WaitDestroy();
};
