/*
 * Keeps an object's name, tag, activity and components in step with its scene, and copies, resets
 * and destroys whole trees of objects. SetActive and InstantiateAt both end in PropagateActive,
 * which settles the flags and index entries of a subtree before any component hook runs. Copying
 * goes in passes: CloneTree builds the tree and pairs each original with its copy, then
 * InstantiateAt redirects references, places the root and activates. ResetAsCopyOf repeats the
 * value and reference passes on an existing tree.
 */
#include "platform/core/GameObject.h"

#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/ScratchVectors.h"
#include "platform/core/Time.h"

namespace qv {

GameObject::GameObject(Scene* scene, std::string name) : scene_(scene), name_(std::move(name)) {}

GameObject::~GameObject() = default;

GameObject* GameObject::Create(std::string name, Transform* parent) {
  return Scene::Current().CreateObject(std::move(name), parent);
}

bool GameObject::isTemplate() const { return scene_->templateStore_; }

// The scene indexes active objects by name, so the entry has to come out while the old name still
// stands and go back in under the new one.
void GameObject::SetName(std::string name) {
  if (activeInHierarchy_) scene_->IndexActive(this, false);
  name_ = std::move(name);
  if (activeInHierarchy_) scene_->IndexActive(this, true);
}

void GameObject::SetTag(std::string tag) {
  if (activeInHierarchy_) scene_->IndexActive(this, false);
  tag_ = std::move(tag);
  if (activeInHierarchy_) scene_->IndexActive(this, true);
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  PropagateActive();
}

// Settles the flags of the subtree without running a hook and lists the objects that changed,
// parents before children. When a parent is hidden, a child whose activeSelf_ is false already has
// a false flag, so the walk stops there and the child gets no hooks.
void GameObject::CollectChangedActivity(bool parentActive, std::vector<GameObject*>& changed) {
  bool now = parentActive && activeSelf_ && !scene_->templateStore_;
  if (now == activeInHierarchy_) return;  // nothing below changes either
  activeInHierarchy_ = now;
  scene_->IndexActive(this, now);
  changed.push_back(this);
  for (Transform* c = transform_.firstChild(); c; c = c->nextSibling())
    c->gameObject()->CollectChangedActivity(now, changed);
}

void GameObject::PropagateActive() {
  const Transform* p = transform_.parent();
  bool parentActive = p ? p->gameObject()->activeInHierarchy_ : true;
  static auto& scratch = *new ScratchVectors<GameObject*>();  // hooks may show or hide objects in turn
  auto changedList = scratch.Borrow();
  std::vector<GameObject*>& changed = *changedList;
  CollectChangedActivity(parentActive, changed);
  // Hooks may create, hide or destroy objects; each component re-checks its own state.
  for (GameObject* go : changed) {
    // Refresh may add components to this object and so reallocate the vector; an index with the
    // size read afresh stays valid where an iterator would not.
    for (size_t i = 0; i < go->components_.size(); ++i) go->components_[i]->Refresh();
  }
}

std::string GameObject::Path() const {
  std::string path = name_;
  for (const Transform* t = transform_.parent(); t; t = t->parent()) path = t->gameObject()->name_ + "/" + path;
  return path;
}

void GameObject::AttachComponent(Component* c, const ComponentType& type) {
  c->gameObject_ = this;
  c->type_ = &type;
  components_.emplace_back(c);
  CountTriggerHooks(*c, +1);
  scene_->Register(c);
  if (activeInHierarchy_) c->Refresh();
}

void GameObject::AttachComponentInactive(Component* c, const ComponentType& type) {
  c->gameObject_ = this;
  c->type_ = &type;
  components_.emplace_back(c);
  CountTriggerHooks(*c, +1);
  scene_->Register(c);
}

void GameObject::CountTriggerHooks(const Component& c, int sign) {
  for (auto hook : {Component::kTriggerEnter, Component::kTriggerExit})
    if (c.wantsTrigger(hook)) triggerListeners_[hook] += sign;
}

Component* GameObject::AddComponent(const ComponentType& type) {
  if (!type.create) return nullptr;
  Component* c = type.create();
  AttachComponent(c, type);
  return c;
}

GameObject* GameObject::Find(std::string_view name) { return Scene::Current().Find(name); }
GameObject* GameObject::FindWithTag(std::string_view tag) { return Scene::Current().FindWithTag(tag); }
std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
  return Scene::Current().FindAllWithTag(tag);
}

// Copies depth first and fills `remap` with pairs of original and copy. Copied fields may still
// refer to the original tree, since what they mean may not have been copied yet; the caller remaps
// them once the whole tree exists.
GameObject* GameObject::CloneTree(const GameObject* src, Transform* parent, RefRemap& remap,
                                  std::vector<Component*>& made) {
  GameObject* go = Scene::Current().CreateObject(src->name(), parent, src->activeSelf(), false);
  go->SetTag(src->tag());
  go->layer_ = src->layer_;
  remap.Add(src, go);
  Transform* t = go->transform();
  t->SetLocalPosition(src->transform()->localPosition());
  t->SetLocalRotation(src->transform()->localRotation());
  t->SetLocalScale(src->transform()->localScale());
  for (const auto& c : src->components()) {
    const ComponentType& type = c->type();
    if (!type.create) {
      Log::Write("Instantiate: a component of '" + src->Path() + "' cannot be copied (no default constructor)");
      continue;
    }
    Component* copy = type.create();
    for (const auto& f : type.fields) f->Copy(*c, *copy);
    copy->SetEnabled(c->enabled());
    go->AttachComponentInactive(copy, type);
    remap.Add(c.get(), copy);
    made.push_back(copy);
  }
  for (Transform* child = src->transform()->firstChild(); child; child = child->nextSibling())
    CloneTree(child->gameObject(), t, remap, made);
  return go;
}

void GameObject::ResetAsCopyOf(const GameObject& original) {
  // Kept between uses: a pool's spawn allocates nothing.
  static auto& remap = *new RefRemap();
  static auto& reset = *new std::vector<Component*>();
  remap.Clear();
  reset.clear();
  ResetTree(original, true, remap, reset);
  // A second pass, because a field may refer to an object or component that ResetTree reaches
  // later in its walk.
  for (Component* c : reset)
    for (const auto& f : c->type().fields) f->Remap(*c, remap);
}

void GameObject::ResetTree(const GameObject& original, bool root, RefRemap& remap, std::vector<Component*>& reset) {
  if (tag_ != original.tag_) SetTag(original.tag_);
  layer_ = original.layer_;
  if (!root) {
    // Under an inactive root this changes only activeSelf_: the parent's activity is false, so
    // CollectChangedActivity finds no difference and no hooks run.
    SetActive(original.activeSelf_);
    transform_.SetLocalPosition(original.transform_.localPosition());
    transform_.SetLocalRotation(original.transform_.localRotation());
  }
  transform_.SetLocalScale(original.transform_.localScale());
  remap.Add(&original, this);
  for (size_t i = 0; i < components_.size() && i < original.components_.size(); ++i) {
    Component* c = components_[i].get();
    const Component* from = original.components_[i].get();
    // Components are paired by position up to the first type that differs: with A, B, C here and
    // A, C in the original, only A is reset.
    if (&c->type() != &from->type()) break;
    c->ResetAsCopyOf(*from);
    c->started_ = false;
    // Taken out and entered again, so that a copy that never left the frame's lists also moves to
    // their end.
    scene_->Unlist(c);
    scene_->Register(c);
    remap.Add(from, c);
    reset.push_back(c);
  }
  const Transform* from = original.transform_.firstChild();
  for (Transform* to = transform_.firstChild(); to && from; to = to->nextSibling(), from = from->nextSibling())
    to->gameObject()->ResetTree(*from->gameObject(), false, remap, reset);
}

void GameObject::LeaveFrameLists() {
  for (const auto& c : components_) scene_->Unlist(c.get());
  for (Transform* child = transform_.firstChild(); child; child = child->nextSibling())
    child->gameObject()->LeaveFrameLists();
}

GameObject* GameObject::InstantiateAt(GameObject* original, Transform* parent, const Vector3* position,
                                      float rotation) {
  if (!original) {
    Log::Write("Instantiate: the object to copy is null");
    return nullptr;
  }
  RefRemap remap;
  std::vector<Component*> made;
  GameObject* copy = CloneTree(original, parent, remap, made);
  for (Component* c : made)
    for (const auto& f : c->type().fields) f->Remap(*c, remap);
  if (position) {
    copy->transform()->SetPosition(*position);
    copy->transform()->SetRotation(rotation);
  }
  // Hooks come last, so Awake finds references already pointing into the copy and the root in its
  // final place.
  copy->PropagateActive();
  return copy;
}

GameObject* Instantiate(GameObject* original, Transform* parent) {
  return GameObject::InstantiateAt(original, parent, nullptr, 0);
}

GameObject* Instantiate(GameObject* original, Vector3 position, float rotation, Transform* parent) {
  return GameObject::InstantiateAt(original, parent, &position, rotation);
}

void Destroy(GameObject* object, float delay) {
  if (!object) return;
  if (object->isTemplate()) {
    Log::Write("Destroy: '" + object->name() + "' is a template and stays");
    return;
  }
  // The queue takes an absolute time, with 0 for no delay: at time 12.5 a delay of 2 passes 14.5,
  // and a negative delay passes 0.
  object->scene()->QueueDestroy(object, delay > 0 ? Time::timeAsDouble() + delay : 0);
}

void Destroy(Component* component) {
  if (component) component->gameObject()->scene()->QueueDestroy(component);
}

void DontDestroyOnLoad(GameObject* object) {
  if (!object || object->isTemplate()) return;
  // The flag goes on a root, so a child first leaves its parent. Its own children are not marked.
  if (object->transform()->parent()) object->transform()->SetParent(nullptr, true);
  object->persistent_ = true;
}

Component* FindObjectWhere(bool (*matches)(Component*)) { return Scene::Current().FindComponentWhere(matches); }

Component* FindComponentWhere(GameObject* go, bool (*matches)(Component*)) {
  for (const auto& c : go->components())
    if (matches(c.get())) return c.get();
  return nullptr;
}

}  // namespace qv
