/*
 * Offers the pool's operations twice: on game objects, as plain functions, and on components, as
 * templates defined in full here. A component call turns its argument into that component's game
 * object with ObjectOf, calls the object form and, for Spawn, looks up the same type on the copy
 * with ComponentOf. ObjectPool holds the state, so both forms used on one template reach the same
 * pool.
 */
#pragma once

#include <type_traits>

#include "pool/ObjectPool.h"

// The pool's operations as free functions on templates and objects. The forms taking a component
// work on the component's object; Spawn then returns the same component type on the copy.
namespace ObjectPoolExtensions {

using ObjectList = ObjectPool::ObjectList;

void CreatePool(qv::GameObject* prefab);
void CreatePool(qv::GameObject* prefab, int initialPoolSize);

qv::GameObject* Spawn(qv::GameObject* prefab, qv::Transform* parent, qv::Vector3 position, float rotation);
qv::GameObject* Spawn(qv::GameObject* prefab, qv::Transform* parent, qv::Vector3 position);
qv::GameObject* Spawn(qv::GameObject* prefab, qv::Vector3 position, float rotation);
qv::GameObject* Spawn(qv::GameObject* prefab, qv::Transform* parent);
qv::GameObject* Spawn(qv::GameObject* prefab, qv::Vector3 position);
qv::GameObject* Spawn(qv::GameObject* prefab);

void Recycle(qv::GameObject* obj);
void RecycleAll(qv::GameObject* prefab);
void RecycleAll();

int CountPooled(qv::GameObject* prefab);
int CountSpawned(qv::GameObject* prefab);

ObjectList& GetPooled(qv::GameObject* prefab, ObjectList& list, bool appendList);
ObjectList& GetPooled(qv::GameObject* prefab, ObjectList& list);
ObjectList GetPooled(qv::GameObject* prefab);
ObjectList& GetSpawned(qv::GameObject* prefab, ObjectList& list, bool appendList);
ObjectList& GetSpawned(qv::GameObject* prefab, ObjectList& list);
ObjectList GetSpawned(qv::GameObject* prefab);

void DestroyPooled(qv::GameObject* prefab);
void DestroyAll(qv::GameObject* prefab);

// ---- the same on components -----------------------------------------------------------------------

template <class T>
concept AnyComponent = std::is_base_of_v<qv::Component, T>;

// A null component gives a null object instead of a call through null, so the object form decides
// what null means.
inline qv::GameObject* ObjectOf(const qv::Component* c) { return c ? c->gameObject() : nullptr; }

// Looks T up by its static type: a template passed as a base component pointer is matched on the
// copy by that base. With several matches on one object, the result need not be the counterpart of
// the component passed in.
template <AnyComponent T>
T* ComponentOf(qv::GameObject* copy) {
  return copy ? copy->GetComponent<T>() : nullptr;
}

template <AnyComponent T>
void CreatePool(T* prefab) {
  // ObjectOf yields a GameObject pointer, so this call picks the plain overload above and does not
  // come back to the template. The other component forms rely on the same rule.
  CreatePool(ObjectOf(prefab));
}
template <AnyComponent T>
void CreatePool(T* prefab, int initialPoolSize) {
  CreatePool(ObjectOf(prefab), initialPoolSize);
}

// A null result does not prove that nothing was made: the copy may exist without a T.
template <AnyComponent T>
T* Spawn(T* prefab, qv::Transform* parent, qv::Vector3 position, float rotation) {
  return ComponentOf<T>(Spawn(ObjectOf(prefab), parent, position, rotation));
}
template <AnyComponent T>
T* Spawn(T* prefab, qv::Transform* parent, qv::Vector3 position) {
  return ComponentOf<T>(Spawn(ObjectOf(prefab), parent, position));
}
template <AnyComponent T>
T* Spawn(T* prefab, qv::Vector3 position, float rotation) {
  return ComponentOf<T>(Spawn(ObjectOf(prefab), position, rotation));
}
template <AnyComponent T>
T* Spawn(T* prefab, qv::Transform* parent) {
  return ComponentOf<T>(Spawn(ObjectOf(prefab), parent));
}
template <AnyComponent T>
T* Spawn(T* prefab, qv::Vector3 position) {
  return ComponentOf<T>(Spawn(ObjectOf(prefab), position));
}
template <AnyComponent T>
T* Spawn(T* prefab) {
  return ComponentOf<T>(Spawn(ObjectOf(prefab)));
}

// The player's bullet takes an enemy out of play through the enemy's collider.
template <AnyComponent T>
void Recycle(T* obj) {
  // The component's whole object is recycled. A component on a child object names the child, not
  // its parent.
  Recycle(ObjectOf(obj));
}
// Takes a component of the template, not of a copy: pools are keyed by the template's own object.
template <AnyComponent T>
void RecycleAll(T* prefab) {
  RecycleAll(ObjectOf(prefab));
}

template <AnyComponent T>
int CountPooled(T* prefab) {
  return CountPooled(ObjectOf(prefab));
}
template <AnyComponent T>
int CountSpawned(T* prefab) {
  return CountSpawned(ObjectOf(prefab));
}

// The list holds game objects, not T; an entry's component still has to be looked up.
template <AnyComponent T>
ObjectList& GetPooled(T* prefab, ObjectList& list, bool appendList) {
  return GetPooled(ObjectOf(prefab), list, appendList);
}
template <AnyComponent T>
ObjectList& GetPooled(T* prefab, ObjectList& list) {
  return GetPooled(ObjectOf(prefab), list);
}
template <AnyComponent T>
ObjectList GetPooled(T* prefab) {
  return GetPooled(ObjectOf(prefab));
}
template <AnyComponent T>
ObjectList& GetSpawned(T* prefab, ObjectList& list, bool appendList) {
  return GetSpawned(ObjectOf(prefab), list, appendList);
}
template <AnyComponent T>
ObjectList& GetSpawned(T* prefab, ObjectList& list) {
  return GetSpawned(ObjectOf(prefab), list);
}
template <AnyComponent T>
ObjectList GetSpawned(T* prefab) {
  return GetSpawned(ObjectOf(prefab));
}

template <AnyComponent T>
void DestroyPooled(T* prefab) {
  DestroyPooled(ObjectOf(prefab));
}
template <AnyComponent T>
void DestroyAll(T* prefab) {
  DestroyAll(ObjectOf(prefab));
}

}  // namespace ObjectPoolExtensions
