#pragma once

#include <vector>

#include "platform/core/GameObject.h"

namespace qv {
class ParticleSystem;
}

// A one-shot particle effect: once its particles have died out it spawns its follow-up effects,
// entry i of `particle` at entry i of `place`, and goes back to the pool.
class DesTroyParticle : public qv::Component {
 public:
  qv::Ref<qv::ParticleSystem> p;
  std::vector<qv::Ref<qv::GameObject>> particle;
  std::vector<qv::Vector3> place;  // world positions

  void Awake() override;
  void OnEnable() override;
  void Update() override;

  static void Fields(qv::FieldList<DesTroyParticle, qv::Component>& f) {
    f.Add("particle", &DesTroyParticle::particle).Add("place", &DesTroyParticle::place);
  }
};
