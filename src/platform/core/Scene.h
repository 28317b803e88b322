#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/GameObject.h"

namespace qv {

struct StringHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

// Objects by name or tag, active ones only; each object remembers its slot for O(1) removal.
class ActiveIndex {
 public:
  explicit ActiveIndex(size_t GameObject::*slot) : slot_(slot) {}
  void Add(const std::string& key, GameObject* go);
  void Remove(const std::string& key, GameObject* go);
  GameObject* First(std::string_view key) const;
  const std::vector<GameObject*>* All(std::string_view key) const;
  void Clear() { map_.clear(); }

 private:
  size_t GameObject::*slot_;
  std::unordered_map<std::string, std::vector<GameObject*>, StringHash, std::equal_to<>> map_;
};

// Components in creation order for one walk of the frame, with O(1) removal: a removed entry is
// nulled, and the list closes its gaps at the end of a frame once a quarter of it is gaps, so a
// battle that spawns and destroys bullets every frame never walks every component to tidy up.
class ComponentList {
 public:
  enum Which { kAll, kUpdate, kFixedUpdate, kLateUpdate, kCount };
  explicit ComponentList(Which which) : which_(which) {}
  void Add(Component* c);
  void Remove(Component* c);
  size_t size() const { return items_.size(); }
  Component* operator[](size_t i) const { return items_[i]; }
  const std::vector<Component*>& items() const { return items_; }
  // Whether entry i is a started component whose object is active and which is enabled: the walks
  // read this beside the list instead of each component, since most listed ones wait hidden
  // (pooled shots, chickens of later waves).
  bool live(size_t i) const { return (live_[i / 64] >> (i % 64)) & 1; }
  // The first live entry from i on; size() when there is none.
  size_t NextLive(size_t i) const;
  // Takes in a change of the component's started or enabled state.
  void UpdateLive(const Component* c);
  // Never during a walk: entries move.
  void CloseGaps();

 private:
  void SetLive(size_t i, bool live);

  Which which_;
  std::vector<Component*> items_;
  std::vector<uint64_t> live_;  // one bit per entry of items_
  size_t gaps_ = 0;
};

// The live world: the loaded scene's objects and the persistent ones, with their components in
// creation order. There is one live scene at a time (Scene::Current()); templates live apart in
// the TemplateStore.
class Scene {
 public:
  explicit Scene(bool templateStore = false);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  static Scene& Current();

  const std::string& name() const { return name_; }
  int buildIndex() const { return buildIndex_; }
  void SetIdentity(std::string name, int buildIndex) {
    name_ = std::move(name);
    buildIndex_ = buildIndex;
  }

  // A new object under `parent` (or a root); with `activate` false its activity is left for the
  // caller to bring in (Instantiate activates a whole copied tree at once).
  GameObject* CreateObject(std::string name, Transform* parent, bool activeSelf = true, bool activate = true);
  // Shows objects made with `activate` false all at once: every object's activity is settled
  // before the first hook runs, so an Awake of a loaded scene finds objects that come after its own.
  void ShowTogether(const std::vector<GameObject*>& objects);
  std::vector<GameObject*> RootObjects() const;
  size_t objectCount() const { return objects_.size(); }

  GameObject* Find(std::string_view nameOrPath) const;
  GameObject* FindWithTag(std::string_view tag) const { return tags_.First(tag); }
  std::vector<GameObject*> FindAllWithTag(std::string_view tag) const;
  Component* FindComponentWhere(bool (*matches)(Component*)) const;

  // The frame's calls (see Engine).
  void StartPending();
  void UpdateAll();
  void FixedUpdateAll();
  void LateUpdateAll();
  // Destroys what was queued this frame (and delayed destroys that are due).
  void FlushDestroyed();
  // Destroys every object that is not persistent, at once.
  void UnloadNonPersistent();
  // Destroys everything (end of the program or of a test).
  void Clear();

  void QueueDestroy(GameObject* go, double atTime);
  void QueueDestroy(Component* c);

 private:
  friend class GameObject;
  friend class Component;
  friend class Transform;
  friend class TemplateStore;

  void Register(Component* c);
  void Unlist(Component* c);
  // The component was started, enabled or disabled.
  void UpdateLive(const Component* c);
  template <void (Component::*Hook)(), bool Component::*Wants>
  static void Walk(ComponentList& list);
  void IndexActive(GameObject* go, bool active);
  void QueueStart(Component* c) { pendingStart_.emplace_back(c); }
  void DestroyNow(GameObject* go);
  void DestroyComponentNow(Component* c);
  void ReleaseObject(GameObject* go);
  void CompactComponents();

  std::string name_;
  int buildIndex_ = -1;
  bool templateStore_;
  Transform roots_{nullptr};  // sentinel: the root objects are its children
  std::vector<std::unique_ptr<GameObject>> objects_;
  ComponentList components_{ComponentList::kAll};
  // The components that may have the hook; one found not to is dropped at the next walk.
  ComponentList updaters_{ComponentList::kUpdate};
  ComponentList fixedUpdaters_{ComponentList::kFixedUpdate};
  ComponentList lateUpdaters_{ComponentList::kLateUpdate};
  std::vector<Ref<Component>> pendingStart_;
  std::vector<Ref<GameObject>> destroyQueue_;
  std::vector<Ref<Component>> componentDestroyQueue_;
  struct Delayed {
    double at;
    Ref<GameObject> object;
  };
  std::vector<Delayed> delayedDestroys_;
  ActiveIndex names_;
  ActiveIndex tags_;
  std::vector<std::unique_ptr<GameObject>> deadObjects_;
  std::vector<std::unique_ptr<Component>> deadComponents_;
};

// Stored templates, loaded by the content loader and kept for the whole run.
class TemplateStore {
 public:
  static TemplateStore& Get();
  // A new empty template root (inactive copies are made from it; it never runs).
  GameObject* CreateRoot(std::string name);
  GameObject* CreateChild(std::string name, Transform* parent);
  GameObject* Find(std::string_view name) const;
  void Add(const std::string& name, GameObject* root);
  // Drops a root at once (a template whose file had errors).
  void Remove(GameObject* root);
  // Lets the content loader bring templates in on first use.
  void SetLoader(std::function<GameObject*(std::string_view name)> loader) { loader_ = std::move(loader); }
  GameObject* Load(std::string_view name);
  void Clear();
  // The templates' roots, and how many objects all of them hold (which changes as templates load).
  std::vector<GameObject*> Roots() const { return store_.RootObjects(); }
  size_t objectCount() const { return store_.objectCount(); }

 private:
  Scene store_{true};
  std::unordered_map<std::string, GameObject*, StringHash, std::equal_to<>> byName_;
  std::function<GameObject*(std::string_view)> loader_;
};

}  // namespace qv
