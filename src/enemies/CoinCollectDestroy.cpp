/*
 * Destroy recycles its object in the routine's first step and ends without waiting.
 */
#include "enemies/CoinCollectDestroy.h"

#include "pool/ObjectPoolExtensions.h"

static const qv::RegisterComponent<CoinCollectDestroy> registered("CoinCollectDestroy");

qv::Routine CoinCollectDestroy::Destroy() {
  ObjectPoolExtensions::Recycle(gameObject());
  co_return;
}
