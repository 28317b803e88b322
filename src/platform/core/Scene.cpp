/*
 * Owns the objects of a scene and drives their life. CreateObject links an object into the tree;
 * active objects are indexed by name and tag, and components get Start and the per-frame hooks
 * through flat lists with a live bit per entry. Destruction has two stages: hooks run and the
 * items move to dead lists, then CompactComponents takes them out of the component lists and frees
 * them, so plain pointers held during a flush stay valid in between. A template store uses the
 * same machinery but registers and indexes nothing.
 */
#include "platform/core/Scene.h"

#include <algorithm>
#include <bit>

#include "platform/core/Log.h"
#include "platform/core/ScratchVectors.h"
#include "platform/core/Time.h"

namespace qv {

void ActiveIndex::Add(const std::string& key, GameObject* go) {
  auto& list = map_[key];
  go->*slot_ = list.size();
  list.push_back(go);
}

void ActiveIndex::Remove(const std::string& key, GameObject* go) {
  auto it = map_.find(key);
  if (it == map_.end()) return;
  auto& list = it->second;
  size_t slot = go->*slot_;
  if (slot >= list.size() || list[slot] != go) return;
  // The last entry fills the hole: removing A from A, B, C leaves C, B, so First need not return
  // the object added earliest.
  list[slot] = list.back();
  list[slot]->*slot_ = slot;
  list.pop_back();
  // Set last, because when go was the final entry the slot write above went to go itself.
  go->*slot_ = SIZE_MAX;
}

GameObject* ActiveIndex::First(std::string_view key) const {
  auto it = map_.find(key);
  return it == map_.end() || it->second.empty() ? nullptr : it->second.front();
}

const std::vector<GameObject*>* ActiveIndex::All(std::string_view key) const {
  auto it = map_.find(key);
  return it == map_.end() ? nullptr : &it->second;
}

void ComponentList::SetLive(size_t i, bool live) {
  const uint64_t bit = uint64_t{1} << (i % 64);
  live_[i / 64] = live ? live_[i / 64] | bit : live_[i / 64] & ~bit;
}

size_t ComponentList::NextLive(size_t i) const {
  size_t word = i / 64;
  if (word >= live_.size()) return items_.size();
  // Bits below i are masked off: starting at 4 with entries 3 and 65 live, word 0 comes up empty
  // and bit 1 of word 1 gives 65.
  uint64_t bits = live_[word] & (~uint64_t{0} << (i % 64));
  while (!bits) {
    if (++word == live_.size()) return items_.size();
    bits = live_[word];
  }
  return word * 64 + static_cast<size_t>(std::countr_zero(bits));
}

void ComponentList::Add(Component* c) {
  c->listSlots_[which_] = static_cast<uint32_t>(items_.size());
  items_.push_back(c);
  if (live_.size() * 64 < items_.size()) live_.push_back(0);
  UpdateLive(c);
}

void ComponentList::Remove(Component* c) {
  uint32_t& slot = c->listSlots_[which_];
  if (slot == Component::kUnlisted) return;
  // The entry is emptied, not erased, so the other components' slots and a walk's index stay right
  // until CloseGaps.
  items_[slot] = nullptr;
  SetLive(slot, false);
  slot = Component::kUnlisted;
  ++gaps_;
}

void ComponentList::UpdateLive(const Component* c) {
  const uint32_t slot = c->listSlots_[which_];
  if (slot != Component::kUnlisted) SetLive(slot, c->started_ && c->enabledCalled_);
}

void ComponentList::CloseGaps() {
  // Waits until a quarter of the entries are gaps: of 40 entries, 9 gaps are left alone and 10 are
  // closed.
  if (gaps_ == 0 || gaps_ * 4 < items_.size()) return;
  size_t kept = 0;
  for (size_t i = 0; i < items_.size(); ++i) {
    Component* c = items_[i];
    if (!c) continue;
    c->listSlots_[which_] = static_cast<uint32_t>(kept);
    SetLive(kept, live(i));  // kept <= i: the bit read is still the entry's own
    items_[kept++] = c;
  }
  items_.resize(kept);
  live_.resize((kept + 63) / 64);
  // Clears leftover bits above the last kept entry, which NextLive would report as live: 70 kept
  // entries leave 6 usable bits in the second word.
  if (kept % 64) live_.back() &= ~uint64_t{0} >> (64 - kept % 64);
  gaps_ = 0;
}

Scene::Scene(bool templateStore)
    : templateStore_(templateStore), names_(&GameObject::nameSlot_), tags_(&GameObject::tagSlot_) {
  // The object table must outlive every scene: touching it here makes it constructed first, so it
  // is destroyed last.
  (void)ObjectTable::LiveCount();
}

Scene::~Scene() { Clear(); }

Scene& Scene::Current() {
  static Scene live;
  return live;
}

GameObject* Scene::CreateObject(std::string name, Transform* parent, bool activeSelf, bool activate) {
  auto* go = new GameObject(this, std::move(name));
  go->activeSelf_ = activeSelf;
  go->sceneSlot_ = objects_.size();
  objects_.emplace_back(go);
  go->transform_.LinkLast(parent ? parent : &roots_);
  if (activate) go->PropagateActive();
  return go;
}

// Collects the changes of the whole batch before refreshing a component, so that Refresh runs only
// after each listed object's activeSelf_ is set.
void Scene::ShowTogether(const std::vector<GameObject*>& objects) {
  std::vector<GameObject*> changed;
  for (GameObject* go : objects) {
    go->activeSelf_ = true;
    const Transform* p = go->transform_.parent();
    go->CollectChangedActivity(p ? p->gameObject()->activeInHierarchy_ : true, changed);
  }
  for (GameObject* go : changed) {
    for (size_t i = 0; i < go->components_.size(); ++i) go->components_[i]->Refresh();
  }
}

std::vector<GameObject*> Scene::RootObjects() const {
  std::vector<GameObject*> roots;
  for (Transform* t = roots_.firstChild(); t; t = t->nextSibling()) roots.push_back(t->gameObject());
  return roots;
}

GameObject* Scene::Find(std::string_view nameOrPath) const {
  size_t slash = nameOrPath.find('/');
  if (slash == std::string_view::npos) return names_.First(nameOrPath);
  const auto* heads = names_.All(nameOrPath.substr(0, slash));
  if (!heads) return nullptr;
  // For A/B/C each active object named A is tried with the path B/C; a match that is itself hidden
  // is passed over and the next head tried.
  for (GameObject* head : *heads) {
    Transform* t = head->transform()->Find(nameOrPath.substr(slash + 1));
    if (t && t->gameObject()->activeInHierarchy()) return t->gameObject();
  }
  return nullptr;
}

std::vector<GameObject*> Scene::FindAllWithTag(std::string_view tag) const {
  const auto* all = tags_.All(tag);
  return all ? *all : std::vector<GameObject*>{};
}

Component* Scene::FindComponentWhere(bool (*matches)(Component*)) const {
  for (Component* c : components_.items()) {
    if (c && !c->destroying_ && c->gameObject()->activeInHierarchy() && matches(c)) return c;
  }
  return nullptr;
}

void Scene::Register(Component* c) {
  if (templateStore_) return;
  for (ComponentList* list : {&components_, &updaters_, &fixedUpdaters_, &lateUpdaters_}) list->Add(c);
}

void Scene::Unlist(Component* c) {
  for (ComponentList* list : {&components_, &updaters_, &fixedUpdaters_, &lateUpdaters_}) list->Remove(c);
}

void Scene::UpdateLive(const Component* c) {
  // components_ is left out because only the three hook lists are walked by live bit.
  for (ComponentList* list : {&updaters_, &fixedUpdaters_, &lateUpdaters_}) list->UpdateLive(c);
}

// Both indexes are looked up by the current name and tag, so an active object has to leave them
// before either changes, or its old entry stays behind.
void Scene::IndexActive(GameObject* go, bool active) {
  if (templateStore_) return;
  if (active) {
    names_.Add(go->name_, go);
    if (go->tag_ != "Untagged") tags_.Add(go->tag_, go);
  } else {
    names_.Remove(go->name_, go);
    tags_.Remove(go->tag_, go);
  }
}

void Scene::StartPending() {
  if (pendingStart_.empty()) return;
  static auto& scratch = *new ScratchVectors<Ref<Component>>();
  auto starting = scratch.Borrow();
  // Swapping the queue out means that components queued by a Start below wait for the next call.
  starting->swap(pendingStart_);
  for (const auto& r : *starting) {
    Component* c = r.get();
    if (!c || c->started_ || c->destroying_) continue;
    c->startQueued_ = false;
    if (!c->enabledCalled_) continue;  // it queues again when it is next enabled
    c->started_ = true;
    UpdateLive(c);
    c->Start();
  }
}

// Components added during the walk wait for the next frame; the list may shrink under the walk
// only if a hook reloads the whole scene.
template <void (Component::*Hook)(), bool Component::*Wants>
void Scene::Walk(ComponentList& list) {
  const size_t n = list.size();
  constexpr size_t kAhead = 8;  // components a few ahead are asked for early: far apart in memory
  for (size_t i = list.NextLive(0); i < n && i < list.size(); i = list.NextLive(i + 1)) {
    if (i + kAhead < list.size() && list.live(i + kAhead)) __builtin_prefetch(list[i + kAhead]);
    Component* c = list[i];
    if (!(c->*Wants)) {
      list.Remove(c);  // its class does not override the hook
      continue;
    }
    (c->*Hook)();
  }
}

void Scene::UpdateAll() { Walk<&Component::Update, &Component::wantsUpdate_>(updaters_); }
void Scene::FixedUpdateAll() { Walk<&Component::FixedUpdate, &Component::wantsFixedUpdate_>(fixedUpdaters_); }
void Scene::LateUpdateAll() { Walk<&Component::LateUpdate, &Component::wantsLateUpdate_>(lateUpdaters_); }

void Scene::QueueDestroy(GameObject* go, double atTime) {
  // atTime is a point on the clock that FlushDestroyed reads, not a delay; zero or less queues the
  // object for the coming flush.
  if (atTime > 0) {
    delayedDestroys_.push_back({atTime, go});
    return;
  }
  if (go->destroyQueued_) return;
  go->destroyQueued_ = true;
  destroyQueue_.emplace_back(go);
}

void Scene::QueueDestroy(Component* c) {
  // Duplicates may be queued; DestroyComponentNow skips the second by its destroying_ flag.
  if (!c->destroying_) componentDestroyQueue_.emplace_back(c);
}

void Scene::FlushDestroyed() {
  if (!delayedDestroys_.empty()) {
    double now = Time::timeAsDouble();
    std::erase_if(delayedDestroys_, [&](const Delayed& d) {
      if (!d.object) return true;
      if (now + 1e-6 < d.at) return false;
      QueueDestroy(d.object.get(), 0);
      return true;
    });
  }
  // OnDisable and OnDestroy may destroy more; keep going until nothing is queued.
  static auto& componentScratch = *new ScratchVectors<Ref<Component>>();
  static auto& objectScratch = *new ScratchVectors<Ref<GameObject>>();
  // Items destroyed in an earlier round stay allocated until CompactComponents, so their Refs
  // still resolve, and the flags destroying_ and released_ are what stop a second destruction.
  while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
    auto components = componentScratch.Borrow();
    components->swap(componentDestroyQueue_);
    for (const auto& r : *components)
      if (Component* c = r.get()) DestroyComponentNow(c);
    auto objects = objectScratch.Borrow();
    objects->swap(destroyQueue_);
    for (const auto& r : *objects)
      if (GameObject* go = r.get()) DestroyNow(go);
  }
  CompactComponents();
}

void Scene::DestroyComponentNow(Component* c) {
  if (c->destroying_) return;
  c->StopAllCoroutines();
  if (c->enabledCalled_) {
    c->enabledCalled_ = false;
    UpdateLive(c);
    c->OnDisable();
  }
  c->destroying_ = true;
  if (c->awoken_) c->OnDestroy();
  // OnDisable and OnDestroy can start routines of their own; this second stop ends those as well.
  c->StopAllCoroutines();
  auto& list = c->gameObject_->components_;
  auto it = std::find_if(list.begin(), list.end(), [c](const auto& p) { return p.get() == c; });
  if (it != list.end()) {
    c->gameObject_->CountTriggerHooks(*c, -1);
    // Ownership moves to the dead list, because the component lists still hold plain pointers to
    // it.
    deadComponents_.push_back(std::move(*it));
    list.erase(it);
  }
}

void Scene::DestroyNow(GameObject* go) {
  if (go->released_) return;
  if (go->activeInHierarchy_) {
    // Hiding the tree first sends it through ordinary deactivation before its OnDestroy hooks run.
    go->activeSelf_ = false;
    go->PropagateActive();
  }
  // Post-order, so children go before their parents.
  static auto& scratch = *new ScratchVectors<GameObject*>();
  auto treeList = scratch.Borrow();
  auto stackList = scratch.Borrow();
  std::vector<GameObject*>& tree = *treeList;
  std::vector<GameObject*>& stack = *stackList;
  stack.push_back(go);
  // With children B and C under A, the stack yields A, C, B, and reading that backwards gives B,
  // C, A: children first, siblings in order.
  while (!stack.empty()) {
    GameObject* g = stack.back();
    stack.pop_back();
    tree.push_back(g);
    for (Transform* c = g->transform_.firstChild(); c; c = c->nextSibling()) stack.push_back(c->gameObject());
  }
  for (auto it = tree.rbegin(); it != tree.rend(); ++it) {
    for (auto& c : (*it)->components_) {
      if (c->destroying_) continue;
      c->StopAllCoroutines();
      c->destroying_ = true;
      if (c->awoken_) c->OnDestroy();
      c->StopAllCoroutines();
    }
  }
  // Only the top is unlinked; its descendants stay attached to it and are released along with it.
  go->transform_.Unlink();
  for (auto it = tree.rbegin(); it != tree.rend(); ++it) ReleaseObject(*it);
}

void Scene::ReleaseObject(GameObject* go) {
  size_t slot = go->sceneSlot_;
  if (slot >= objects_.size() || objects_[slot].get() != go) return;
  go->released_ = true;
  deadObjects_.push_back(std::move(objects_[slot]));
  // For the last slot the entry was just moved out and is null, so writing sceneSlot_ through it
  // must be skipped.
  if (slot != objects_.size() - 1) {
    objects_[slot] = std::move(objects_.back());
    objects_[slot]->sceneSlot_ = slot;
  }
  objects_.pop_back();
}

void Scene::CompactComponents() {
  // Unlisting comes before the clears, since the lists hold plain pointers. Components destroyed
  // singly have already left their object, hence the two passes.
  for (const auto& c : deadComponents_) Unlist(c.get());
  for (const auto& go : deadObjects_)
    for (const auto& c : go->components_) Unlist(c.get());
  for (ComponentList* list : {&components_, &updaters_, &fixedUpdaters_, &lateUpdaters_}) list->CloseGaps();
  deadComponents_.clear();
  deadObjects_.clear();
}

void Scene::UnloadNonPersistent() {
  // RootObjects returns a copy, which the loop needs because DestroyNow unlinks each root it
  // destroys.
  for (GameObject* root : RootObjects()) {
    if (!root->persistent_) DestroyNow(root);
  }
  destroyQueue_.clear();
  pendingStart_.clear();
  FlushDestroyed();
}

void Scene::Clear() {
  for (GameObject* root : RootObjects()) DestroyNow(root);
  destroyQueue_.clear();
  componentDestroyQueue_.clear();
  delayedDestroys_.clear();
  pendingStart_.clear();
  CompactComponents();
  names_.Clear();
  tags_.Clear();
}

TemplateStore& TemplateStore::Get() {
  static TemplateStore store;
  return store;
}

GameObject* TemplateStore::CreateRoot(std::string name) { return store_.CreateObject(std::move(name), nullptr); }

GameObject* TemplateStore::CreateChild(std::string name, Transform* parent) {
  return store_.CreateObject(std::move(name), parent);
}

GameObject* TemplateStore::Find(std::string_view name) const {
  auto it = byName_.find(name);
  return it == byName_.end() ? nullptr : it->second;
}

void TemplateStore::Add(const std::string& name, GameObject* root) { byName_[name] = root; }

void TemplateStore::Remove(GameObject* root) {
  // Names go first, since byName_ holds plain pointers that the flush would leave dangling; a root
  // stored under several names loses them all.
  std::erase_if(byName_, [root](const auto& entry) { return entry.second == root; });
  store_.DestroyNow(root);
  store_.FlushDestroyed();
}

GameObject* TemplateStore::Load(std::string_view name) {
  if (GameObject* t = Find(name)) return t;
  // The loader's result is not stored here; for a later Load to find it, something must call Add
  // with its name.
  return loader_ ? loader_(name) : nullptr;
}

void TemplateStore::Clear() {
  byName_.clear();
  store_.Clear();
}

}  // namespace qv
