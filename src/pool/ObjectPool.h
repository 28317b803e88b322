#pragma once

#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

#include "platform/core/GameObject.h"

// An object's identity that outlives the object: the key of a destroyed object never matches a
// later object, even one that reuses its memory or its table slot.
struct ObjectKey {
  uint32_t index = 0;
  uint32_t generation = 0;

  explicit ObjectKey(const qv::GameObject* object)
      : index(object ? object->slotIndex() : 0), generation(object ? object->slotGeneration() : 0) {}
  static ObjectKey At(uint32_t index, uint32_t generation) {
    ObjectKey k(nullptr);
    k.index = index;
    k.generation = generation;
    return k;
  }
  // The object, or null once it is destroyed.
  qv::GameObject* get() const { return static_cast<qv::GameObject*>(qv::ObjectTable::Get(index, generation)); }
  bool operator==(const ObjectKey&) const = default;
};

template <>
struct std::hash<ObjectKey> {
  size_t operator()(const ObjectKey& k) const noexcept {
    return std::hash<uint64_t>{}(uint64_t{k.generation} << 32 | k.index);
  }
};

// Makes and removes the game's short-lived objects. Templates with a pool are reused: their copies
// wait inactive under the pool object between uses. Copies of other templates are made fresh at
// every Spawn and destroyed by Recycle. One live pool per scene.
class ObjectPool : public qv::Component {
 public:
  enum class StartupPoolMode { AtCreation = 0, AtFirstFrame = 1, CallManually = 2 };

  struct StartupPool {
    int size = 0;
    qv::Ref<qv::GameObject> prefab;

    static void Fields(qv::FieldList<StartupPool>& f) {
      f.Add("size", &StartupPool::size).Add("prefab", &StartupPool::prefab);
    }
  };

  using ObjectList = std::vector<qv::Ref<qv::GameObject>>;

  // The live pool; found in the scene or made on first use.
  static ObjectPool* instance();

  static void CreateStartupPools();
  static void CreatePool(qv::GameObject* prefab, int initialPoolSize);

  // Position and rotation are local to `parent`; without a parent they are world values.
  static qv::GameObject* Spawn(qv::GameObject* prefab, qv::Transform* parent, qv::Vector3 position, float rotation);
  static qv::GameObject* Spawn(qv::GameObject* prefab, qv::Transform* parent, qv::Vector3 position);
  static qv::GameObject* Spawn(qv::GameObject* prefab, qv::Vector3 position, float rotation);
  static qv::GameObject* Spawn(qv::GameObject* prefab, qv::Transform* parent);
  static qv::GameObject* Spawn(qv::GameObject* prefab, qv::Vector3 position);
  static qv::GameObject* Spawn(qv::GameObject* prefab);

  static void Recycle(qv::GameObject* obj);
  static void RecycleAll(qv::GameObject* prefab);
  static void RecycleAll();

  static bool IsSpawned(qv::GameObject* obj);
  static int CountPooled(qv::GameObject* prefab);
  static int CountSpawned(qv::GameObject* prefab);
  static int CountAllPooled();
  static ObjectList& GetPooled(qv::GameObject* prefab, ObjectList& list, bool appendList);
  static ObjectList GetPooled(qv::GameObject* prefab);
  static ObjectList& GetSpawned(qv::GameObject* prefab, ObjectList& list, bool appendList);
  static ObjectList GetSpawned(qv::GameObject* prefab);

  static void DestroyPooled(qv::GameObject* prefab);
  static void DestroyAll(qv::GameObject* prefab);

  StartupPoolMode startupPoolMode = StartupPoolMode::AtCreation;
  std::vector<StartupPool> startupPools;

  void Awake() override;
  void Start() override;

  static void Fields(qv::FieldList<ObjectPool, qv::Component>& f) {
    f.Add("startupPoolMode", &ObjectPool::startupPoolMode).Add("startupPools", &ObjectPool::startupPools);
  }

 private:
  static void RecycleRecorded(const ObjectKey* prefab);
  void AppendSpawned(const ObjectKey* prefab, ObjectList& list) const;

  static qv::Ref<ObjectPool> _instance;
  static ObjectList tempList;

  // A template's inactive copies, oldest first: taken from the front, recycled to the back. A
  // vector with a moving front keeps its room, so a pool in use allocates nothing.
  class Queue {
   public:
    bool empty() const { return front_ == items_.size(); }
    size_t size() const { return items_.size() - front_; }
    qv::Ref<qv::GameObject> PopFront();
    void PushBack(qv::GameObject* obj);
    void Clear();
    auto begin() const { return items_.begin() + static_cast<std::ptrdiff_t>(front_); }
    auto end() const { return items_.end(); }

   private:
    std::vector<qv::Ref<qv::GameObject>> items_;
    size_t front_ = 0;
  };

  // The copies handed out and not yet recycled, with the template each came from, by the copy's
  // slot in the object table: recording one allocates nothing once the table has grown.
  class SpawnedCopies {
   public:
    void Record(const qv::GameObject* copy, ObjectKey prefab);
    // The template `copy` came from, or null when it is not recorded.
    const ObjectKey* Find(const qv::GameObject* copy) const;
    void Forget(const qv::GameObject* copy);
    bool Contains(const qv::GameObject* copy) const { return Find(copy) != nullptr; }
    // Calls f(copy, prefab) for each live recorded copy, in slot order.
    template <class F>
    void ForEach(F f) const {
      for (uint32_t i = 0; i < entries_.size(); ++i) {
        const Entry& e = entries_[i];
        if (!e.recorded) continue;
        if (qv::GameObject* copy = ObjectKey::At(i, e.generation).get()) f(copy, e.prefab);
      }
    }

   private:
    struct Entry {
      uint32_t generation = 0;
      bool recorded = false;
      ObjectKey prefab{nullptr};
    };
    std::vector<Entry> entries_;
  };

  bool startupPoolsCreated = false;
  // Template -> its inactive copies. A template is a key exactly when it has a pool.
  std::unordered_map<ObjectKey, Queue> pooledObjects;
  SpawnedCopies spawnedObjects;
};
