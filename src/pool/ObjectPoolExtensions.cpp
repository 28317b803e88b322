/*
 * Passes each call straight to the static ObjectPool method of the same name and keeps no state of
 * its own, so pooling rules and the handling of null are decided there. Pointers go through
 * unchanged, null included. The forms with fewer arguments either pick ObjectPool's matching
 * overload or fill in the missing value here, as the short CreatePool and list forms do.
 */
#include "pool/ObjectPoolExtensions.h"

using qv::GameObject;
using qv::Transform;
using qv::Vector3;

namespace ObjectPoolExtensions {

// Leaves out the size by asking for 0, so no copies are requested up front.
void CreatePool(GameObject* prefab) { ObjectPool::CreatePool(prefab, 0); }
void CreatePool(GameObject* prefab, int initialPoolSize) { ObjectPool::CreatePool(prefab, initialPoolSize); }

GameObject* Spawn(GameObject* prefab, Transform* parent, Vector3 position, float rotation) {
  return ObjectPool::Spawn(prefab, parent, position, rotation);
}
// A position or rotation left out is ObjectPool's to choose, which keeps its defaults in one
// place.
GameObject* Spawn(GameObject* prefab, Transform* parent, Vector3 position) {
  return ObjectPool::Spawn(prefab, parent, position);
}
GameObject* Spawn(GameObject* prefab, Vector3 position, float rotation) {
  return ObjectPool::Spawn(prefab, position, rotation);
}
GameObject* Spawn(GameObject* prefab, Transform* parent) { return ObjectPool::Spawn(prefab, parent); }
GameObject* Spawn(GameObject* prefab, Vector3 position) { return ObjectPool::Spawn(prefab, position); }
GameObject* Spawn(GameObject* prefab) { return ObjectPool::Spawn(prefab); }

void Recycle(GameObject* obj) { ObjectPool::Recycle(obj); }
void RecycleAll(GameObject* prefab) { ObjectPool::RecycleAll(prefab); }
void RecycleAll() { ObjectPool::RecycleAll(); }

int CountPooled(GameObject* prefab) { return ObjectPool::CountPooled(prefab); }
int CountSpawned(GameObject* prefab) { return ObjectPool::CountSpawned(prefab); }

ObjectList& GetPooled(GameObject* prefab, ObjectList& list, bool appendList) {
  return ObjectPool::GetPooled(prefab, list, appendList);
}
// The same query with appendList fixed at false.
ObjectList& GetPooled(GameObject* prefab, ObjectList& list) { return ObjectPool::GetPooled(prefab, list, false); }
ObjectList GetPooled(GameObject* prefab) { return ObjectPool::GetPooled(prefab); }
ObjectList& GetSpawned(GameObject* prefab, ObjectList& list, bool appendList) {
  return ObjectPool::GetSpawned(prefab, list, appendList);
}
ObjectList& GetSpawned(GameObject* prefab, ObjectList& list) { return ObjectPool::GetSpawned(prefab, list, false); }
ObjectList GetSpawned(GameObject* prefab) { return ObjectPool::GetSpawned(prefab); }

void DestroyPooled(GameObject* prefab) { ObjectPool::DestroyPooled(prefab); }
void DestroyAll(GameObject* prefab) { ObjectPool::DestroyAll(prefab); }

}  // namespace ObjectPoolExtensions
