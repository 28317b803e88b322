/*
 * Runs the explosions as a coroutine, so they spread over several frames while the game goes on;
 * without a blast prefab only the screen feedback happens.
 */
#include "bosses/BossDeathSequence.h"

#include "platform/core/Random.h"
#include "pool/ObjectPoolExtensions.h"
#include "shared/ScreenFeedback.h"

static const qv::RegisterComponent<BossDeathSequence> registered("BossDeathSequence");

void BossDeathSequence::Start() {
  ScreenFeedback::BossBlast();
  StartCoroutine(Chain());
}

qv::Routine BossDeathSequence::Chain() {
  for (int i = 0; i < count && blast; ++i) {
    const qv::Vector2 offset = qv::VisualRandom().insideUnitCircle() * spread;
    // Read again for each blast, so the chain follows the effect if it moves.
    const qv::Vector3 at = transform()->position();
    ObjectPoolExtensions::Spawn(blast.get(), qv::Vector3{at.x + offset.x, at.y + offset.y, at.z});
    co_await qv::WaitForSeconds(interval);
  }
}
