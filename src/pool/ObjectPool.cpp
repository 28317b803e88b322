#include "pool/ObjectPool.h"

#include <algorithm>

using qv::GameObject;
using qv::Transform;
using qv::Vector3;

qv::Ref<ObjectPool> ObjectPool::_instance;
ObjectPool::ObjectList ObjectPool::tempList;

static const qv::RegisterComponent<ObjectPool> registered("ObjectPool");

namespace {

// A copy whose Destroy is pending goes at the end of the frame, so it must not be handed out.
bool Exists(const GameObject* obj) { return obj && !obj->destroyQueued(); }

void Place(GameObject* obj, Transform* parent, Vector3 position, float rotation) {
  Transform* t = obj->transform();
  t->SetParent(parent, true);
  t->SetLocalPosition(position);
  t->SetLocalRotation(rotation);
}

// Made where it is spawned, so its Awake and OnEnable already see its place.
GameObject* NewCopy(GameObject* prefab, Transform* parent, Vector3 position, float rotation) {
  Vector3 worldPosition = parent ? parent->TransformPoint(position) : position;
  float worldRotation = parent ? parent->rotation() + rotation : rotation;
  GameObject* copy = qv::Instantiate(prefab, worldPosition, worldRotation);
  Place(copy, parent, position, rotation);
  return copy;
}

}  // namespace

qv::Ref<GameObject> ObjectPool::Queue::PopFront() {
  qv::Ref<GameObject> obj = items_[front_++];
  if (empty()) Clear();
  return obj;
}

void ObjectPool::Queue::PushBack(GameObject* obj) {
  // Taken copies leave room at the front: closed up once they are half of it, so the room is
  // reused instead of growing.
  if (front_ > 0 && front_ * 2 >= items_.size()) {
    items_.erase(items_.begin(), items_.begin() + static_cast<std::ptrdiff_t>(front_));
    front_ = 0;
  }
  items_.emplace_back(obj);
}

void ObjectPool::Queue::Clear() {
  items_.clear();
  front_ = 0;
}

void ObjectPool::SpawnedCopies::Record(const GameObject* copy, ObjectKey prefab) {
  const uint32_t slot = copy->slotIndex();
  if (slot >= entries_.size()) entries_.resize(slot + 1);
  entries_[slot] = {copy->slotGeneration(), true, prefab};
}

const ObjectKey* ObjectPool::SpawnedCopies::Find(const GameObject* copy) const {
  if (!copy) return nullptr;
  const uint32_t slot = copy->slotIndex();
  if (slot >= entries_.size()) return nullptr;
  const Entry& e = entries_[slot];
  return e.recorded && e.generation == copy->slotGeneration() ? &e.prefab : nullptr;
}

void ObjectPool::SpawnedCopies::Forget(const GameObject* copy) {
  if (Find(copy)) entries_[copy->slotIndex()].recorded = false;
}

ObjectPool* ObjectPool::instance() {
  if (_instance) return _instance.get();
  if (auto* found = qv::FindObjectOfType<ObjectPool>()) {
    _instance = found;
  } else {
    _instance = GameObject::Create("ObjectPool")->AddComponent<ObjectPool>();
  }
  return _instance.get();
}

void ObjectPool::Awake() {
  _instance = this;
  if (startupPoolMode == StartupPoolMode::AtCreation) CreateStartupPools();
}

void ObjectPool::Start() {
  if (startupPoolMode == StartupPoolMode::AtFirstFrame) CreateStartupPools();
}

void ObjectPool::CreateStartupPools() {
  ObjectPool* pool = instance();
  if (pool->startupPoolsCreated) return;
  pool->startupPoolsCreated = true;
  for (const StartupPool& entry : pool->startupPools) CreatePool(entry.prefab.get(), entry.size);
}

void ObjectPool::CreatePool(GameObject* prefab, int initialPoolSize) {
  ObjectPool* pool = instance();
  if (!prefab || pool->pooledObjects.contains(ObjectKey(prefab))) return;
  auto& list = pool->pooledObjects[ObjectKey(prefab)];
  if (initialPoolSize <= 0) return;
  // Copies of an inactive template are made inactive: their set-up waits for their first spawn.
  const bool active = prefab->activeSelf();
  prefab->SetActive(false);
  while (static_cast<int>(list.size()) < initialPoolSize) {
    GameObject* copy = qv::Instantiate(prefab, pool->transform());
    copy->LeaveFrameLists();
    list.PushBack(copy);
  }
  prefab->SetActive(active);
}

GameObject* ObjectPool::Spawn(GameObject* prefab, Transform* parent, Vector3 position, float rotation) {
  if (!prefab) return nullptr;
  ObjectPool* pool = instance();
  auto it = pool->pooledObjects.find(ObjectKey(prefab));
  if (it == pool->pooledObjects.end()) return NewCopy(prefab, parent, position, rotation);
  auto& list = it->second;
  while (!list.empty()) {
    GameObject* obj = list.PopFront().get();
    if (!Exists(obj)) continue;
    // It comes back as a new copy would: the template's values, and Start before its first frame.
    obj->ResetAsCopyOf(*prefab);
    Place(obj, parent, position, rotation);
    // Recorded before it wakes, so its OnEnable may already recycle it.
    pool->spawnedObjects.Record(obj, ObjectKey(prefab));
    obj->SetActive(true);
    return obj;
  }
  // An empty pool grows: this copy joins it when it is recycled. It keeps the template's active flag.
  GameObject* obj = NewCopy(prefab, parent, position, rotation);
  pool->spawnedObjects.Record(obj, ObjectKey(prefab));
  return obj;
}

GameObject* ObjectPool::Spawn(GameObject* prefab, Transform* parent, Vector3 position) {
  return Spawn(prefab, parent, position, 0);
}

GameObject* ObjectPool::Spawn(GameObject* prefab, Vector3 position, float rotation) {
  return Spawn(prefab, nullptr, position, rotation);
}

GameObject* ObjectPool::Spawn(GameObject* prefab, Transform* parent) { return Spawn(prefab, parent, Vector3{}, 0); }

GameObject* ObjectPool::Spawn(GameObject* prefab, Vector3 position) { return Spawn(prefab, nullptr, position, 0); }

GameObject* ObjectPool::Spawn(GameObject* prefab) { return Spawn(prefab, nullptr, Vector3{}, 0); }

void ObjectPool::Recycle(GameObject* obj) {
  if (!obj) return;
  ObjectPool* pool = instance();
  const ObjectKey* prefab = pool->spawnedObjects.Find(obj);
  if (!prefab) {
    qv::Destroy(obj);
    return;
  }
  pool->pooledObjects[*prefab].PushBack(obj);
  pool->spawnedObjects.Forget(obj);
  obj->transform()->SetParent(pool->transform(), true);
  obj->SetActive(false);
  if (!obj->activeSelf()) obj->LeaveFrameLists();  // unless its OnDisable spawned it again
}

void ObjectPool::RecycleAll(GameObject* prefab) {
  const ObjectKey key(prefab);
  RecycleRecorded(&key);
}

void ObjectPool::RecycleAll() { RecycleRecorded(nullptr); }

// Recycling runs OnDisable hooks that may spawn or recycle, so the copies are gathered first.
void ObjectPool::RecycleRecorded(const ObjectKey* prefab) {
  instance()->AppendSpawned(prefab, tempList);
  for (const auto& obj : tempList) Recycle(obj.get());
  tempList.clear();
}

// The live recorded copies of `prefab`, or of every template when it is null, in slot order.
void ObjectPool::AppendSpawned(const ObjectKey* prefab, ObjectList& list) const {
  spawnedObjects.ForEach([&](GameObject* copy, const ObjectKey& from) {
    if (!prefab || from == *prefab) list.emplace_back(copy);
  });
}

bool ObjectPool::IsSpawned(GameObject* obj) { return instance()->spawnedObjects.Contains(obj); }

int ObjectPool::CountPooled(GameObject* prefab) {
  const auto& pools = instance()->pooledObjects;
  auto it = pools.find(ObjectKey(prefab));
  if (it == pools.end()) return 0;
  return static_cast<int>(std::count_if(it->second.begin(), it->second.end(), [](const auto& o) { return Exists(o.get()); }));
}

int ObjectPool::CountSpawned(GameObject* prefab) {
  const ObjectKey key(prefab);
  int count = 0;
  instance()->spawnedObjects.ForEach([&](GameObject*, const ObjectKey& from) { count += from == key; });
  return count;
}

int ObjectPool::CountAllPooled() {
  int count = 0;
  for (const auto& [prefab, list] : instance()->pooledObjects)
    count += static_cast<int>(std::count_if(list.begin(), list.end(), [](const auto& o) { return Exists(o.get()); }));
  return count;
}

ObjectPool::ObjectList& ObjectPool::GetPooled(GameObject* prefab, ObjectList& list, bool appendList) {
  if (!appendList) list.clear();
  const auto& pools = instance()->pooledObjects;
  if (auto it = pools.find(ObjectKey(prefab)); it != pools.end()) {
    for (const auto& obj : it->second)
      if (Exists(obj.get())) list.push_back(obj);
  }
  return list;
}

ObjectPool::ObjectList ObjectPool::GetPooled(GameObject* prefab) {
  ObjectList list;
  GetPooled(prefab, list, false);
  return list;
}

ObjectPool::ObjectList& ObjectPool::GetSpawned(GameObject* prefab, ObjectList& list, bool appendList) {
  if (!appendList) list.clear();
  const ObjectKey key(prefab);
  instance()->AppendSpawned(&key, list);
  return list;
}

ObjectPool::ObjectList ObjectPool::GetSpawned(GameObject* prefab) {
  ObjectList list;
  GetSpawned(prefab, list, false);
  return list;
}

void ObjectPool::DestroyPooled(GameObject* prefab) {
  auto& pools = instance()->pooledObjects;
  auto it = pools.find(ObjectKey(prefab));
  if (it == pools.end()) return;
  for (const auto& obj : it->second) qv::Destroy(obj.get());
  it->second.Clear();
}

void ObjectPool::DestroyAll(GameObject* prefab) {
  RecycleAll(prefab);
  DestroyPooled(prefab);
}
