#include "bosses/DesTroyParticle.h"

#include "platform/anim/ParticleSystem.h"
#include "pool/ObjectPoolExtensions.h"

static const qv::RegisterComponent<DesTroyParticle> registered("DesTroyParticle");

void DesTroyParticle::Awake() { p = GetComponent<qv::ParticleSystem>(); }

// At each spawn, so an effect taken again from a pool plays again.
void DesTroyParticle::OnEnable() {
  if (p) p->Play();
}

void DesTroyParticle::Update() {
  if (!p || !p->isStopped()) return;
  // A follow-up without a place of its own is left out.
  for (size_t i = 0; i < particle.size() && i < place.size(); ++i)
    ObjectPoolExtensions::Spawn(particle[i].get(), place[i]);
  ObjectPoolExtensions::Recycle(gameObject());
}
