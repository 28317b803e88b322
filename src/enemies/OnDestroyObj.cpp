/*
 * Hands the object of each collider that enters to the pool, without checking its tag.
 */
#include "enemies/OnDestroyObj.h"

#include "platform/physics/Collider2D.h"
#include "pool/ObjectPoolExtensions.h"

static const qv::RegisterComponent<OnDestroyObj> registered("OnDestroyObj");

void OnDestroyObj::OnTriggerEnter2D(qv::Collider2D& other) { ObjectPoolExtensions::Recycle(other.gameObject()); }
