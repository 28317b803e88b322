#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"

namespace qv {

class Scene;

class GameObject final : public Object {
 public:
  // A new empty object in the live scene (active, at the origin), under `parent` if one is given.
  static GameObject* Create(std::string name = "GameObject", Transform* parent = nullptr);
  ~GameObject() override;

  const std::string& name() const { return name_; }
  void SetName(std::string name);
  const std::string& tag() const { return tag_; }
  void SetTag(std::string tag);
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }
  // The physics layer (0..31); Physics2D::IgnoreLayerCollision decides which layers touch.
  int layer() const { return layer_; }
  void SetLayer(int layer) { layer_ = layer; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  // Takes effect at once: hiding runs OnDisable and stops the routines of the whole subtree.
  void SetActive(bool active);

  Transform* transform() { return &transform_; }
  const Transform* transform() const { return &transform_; }

  // Templates are stored objects that copies are made from; they never run.
  bool isTemplate() const;
  bool persistent() const { return persistent_; }
  // For an inactive copy of `original` that is to be used again (a pool's): puts back what a new
  // copy of it would hold. Through the tree, each object's tag, layer and local transform (the
  // root's position and rotation, set by whoever places it, aside) and the active flags below the
  // root; each component's values (Component::ResetAsCopyOf) with references into the tree
  // pointing into this one; and each component runs Start again before its next Update, as a new
  // one does. The tree is walked side by side with the original's: objects and components in order.
  // Its components join the end of the frame's lists, where a new copy's would.
  void ResetAsCopyOf(const GameObject& original);
  // For an inactive copy that waits in a pool: its components, through the tree, leave the frame's
  // lists (the frame would otherwise walk every waiting copy every frame) until ResetAsCopyOf.
  void LeaveFrameLists();
  // Destroy was called without delay: the object goes at the end of this frame.
  bool destroyQueued() const { return destroyQueued_; }
  Scene* scene() const { return scene_; }
  // "Root/Child/Grandchild".
  std::string Path() const;

  template <class T>
  T* GetComponent() const {
    for (const auto& c : components_) {
      if (c->type_ == &TypeOf<T>() && !c->destroying_) return static_cast<T*>(c.get());
    }
    for (const auto& c : components_) {
      if (!c->destroying_)
        if (T* t = dynamic_cast<T*>(c.get())) return t;
    }
    return nullptr;
  }
  template <class T>
  void GetComponents(std::vector<T*>& out) const {
    for (const auto& c : components_)
      if (!c->destroying_)
        if (T* t = dynamic_cast<T*>(c.get())) out.push_back(t);
  }
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_ && !isTemplate()) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (Transform* c = transform_.firstChild(); c; c = c->nextSibling())
      if (T* t = c->gameObject()->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_ && !isTemplate()) return;
    GetComponents<T>(out);
    for (Transform* c = transform_.firstChild(); c; c = c->nextSibling())
      c->gameObject()->GetComponentsInChildren<T>(out, includeInactive);
  }
  template <class T>
  T* GetComponentInParent() const {
    for (const Transform* t = &transform_; t; t = t->parent())
      if (T* c = t->gameObject()->GetComponent<T>()) return c;
    return nullptr;
  }

  template <class T>
  T* AddComponent() {
    auto* c = new T();
    AttachComponent(c, TypeOf<T>());
    return c;
  }
  // For the content loader: a component made from its registered type.
  Component* AddComponent(const ComponentType& type);
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  // Whether a component may still handle the hook (see Component::OnTriggerEnter2D).
  bool hearsTrigger(Component::TriggerHook hook) const { return triggerListeners_[hook] > 0; }

  // Active objects only, O(1) through the scene's indexes. A name with '/' is a path from a root.
  static GameObject* Find(std::string_view name);
  static GameObject* FindWithTag(std::string_view tag);
  static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

 private:
  friend class Component;
  friend class Scene;
  friend class TemplateStore;
  friend class Transform;
  friend void DontDestroyOnLoad(GameObject*);
  friend GameObject* Instantiate(GameObject*, Transform*);
  friend GameObject* Instantiate(GameObject*, Vector3, float, Transform*);
  GameObject(Scene* scene, std::string name);

  static GameObject* InstantiateAt(GameObject* original, Transform* parent, const Vector3* position, float rotation);
  static GameObject* CloneTree(const GameObject* src, Transform* parent, RefRemap& remap, std::vector<Component*>& made);
  void ResetTree(const GameObject& original, bool root, RefRemap& remap, std::vector<Component*>& reset);

  void AttachComponent(Component* c, const ComponentType& type);
  // Attaches without running hooks (the copy is activated as a whole afterwards).
  void AttachComponentInactive(Component* c, const ComponentType& type);
  // Counts the trigger hooks `c` may handle in (+1) or out (-1) of this object's listeners.
  void CountTriggerHooks(const Component& c, int sign);
  // Recomputes activeInHierarchy below (and including) this object and delivers the hooks.
  void PropagateActive();
  void CollectChangedActivity(bool parentActive, std::vector<GameObject*>& changed);

  // What a frame reads of most objects (layer, activity, the transform's pose and parent) comes
  // first, so that it fits in the object's first cache line (objects start on one, see Slab).
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool persistent_ = false;
  bool destroyQueued_ = false;
  Transform transform_{this};
  bool released_ = false;  // destroyed; freed at the end of the frame
  Scene* scene_;
  std::string name_;
  std::string tag_ = "Untagged";
  std::vector<std::unique_ptr<Component>> components_;
  int triggerListeners_[2] = {0, 0};  // components with wantsTrigger, per hook
  // Positions in the scene's tables, for O(1) removal.
  size_t sceneSlot_ = 0;
  size_t nameSlot_ = SIZE_MAX;
  size_t tagSlot_ = SIZE_MAX;
};

template <class T>
T* Component::GetComponent() const {
  return gameObject_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
  return gameObject_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent() const {
  return gameObject_->GetComponentInParent<T>();
}

// A copy of the whole tree with its field values; references inside the tree point into the copy.
// An active copy runs Awake and OnEnable at once; an inactive one waits for its activation.
GameObject* Instantiate(GameObject* original, Transform* parent = nullptr);
GameObject* Instantiate(GameObject* original, Vector3 position, float rotation = 0, Transform* parent = nullptr);
template <class T>
  requires std::is_base_of_v<Component, T>
T* Instantiate(T* original, Vector3 position, float rotation = 0) {
  return Instantiate(original->gameObject(), position, rotation)->template GetComponent<T>();
}

// Takes effect at the end of the frame (or `delay` seconds of scaled time later).
void Destroy(GameObject* object, float delay = 0);
void Destroy(Component* component);
void DontDestroyOnLoad(GameObject* object);

// The first active, enabled component of type T in creation order.
Component* FindObjectWhere(bool (*matches)(Component*));
template <class T>
T* FindObjectOfType() {
  return static_cast<T*>(FindObjectWhere([](Component* c) { return dynamic_cast<T*>(c) != nullptr; }));
}

// The component T on the active object named `name`: null when no such object is active or it has
// no T. How a component finds a manager that the scene keeps on an object of a known name.
template <class T>
T* FindComponent(std::string_view name) {
  GameObject* object = GameObject::Find(name);
  return object ? object->GetComponent<T>() : nullptr;
}

}  // namespace qv
