/*
 * Derives world position, rotation and scale from local values by climbing the parents, and keeps
 * the ordered child lists that define those parents. Nothing is cached: each world read walks up
 * to the root again, so a change to a parent shows in its children at once. Root objects hang
 * under the scene's sentinel, which has no game object, so parent() reports null for them while
 * the list code still treats them as ordinary children. Reordering and re-parenting go through
 * Unlink followed by one of the Link methods.
 */
#include "platform/core/Transform.h"

#include "platform/core/Scene.h"

namespace qv {

Vector3 Transform::position() const {
  const Transform* p = parent();
  return p ? p->TransformPoint(localPosition_) : localPosition_;
}

void Transform::SetPosition(Vector3 world) {
  const Transform* p = parent();
  localPosition_ = p ? p->InverseTransformPoint(world) : world;
}

float Transform::rotation() const {
  const Transform* p = parent();
  return p ? p->rotation() + localRotation_ : localRotation_;
}

void Transform::SetRotation(float worldDegrees) {
  const Transform* p = parent();
  localRotation_ = p ? worldDegrees - p->rotation() : worldDegrees;
}

// Multiplies axis by axis and ignores rotation, so a turned parent scales the child along the
// child's own axes.
Vector3 Transform::lossyScale() const {
  const Transform* p = parent();
  return p ? Vector3::Scale(p->lossyScale(), localScale_) : localScale_;
}

Vector3 Transform::TransformPoint(Vector3 local) const {
  return position() + RotateZ(Vector3::Scale(local, lossyScale()), rotation());
}

// Undoes TransformPoint in reverse order: move, turn back, then divide by scale. Under an
// unrotated parent at x 10 with scale 2, world x 14 gives (14 - 10) / 2 = 2. An axis with zero
// scale is divided by 1 instead.
Vector3 Transform::InverseTransformPoint(Vector3 world) const {
  Vector3 d = RotateZ(world - position(), -rotation());
  Vector3 s = lossyScale();
  auto safe = [](float v) { return v != 0.0f ? v : 1.0f; };
  return {d.x / safe(s.x), d.y / safe(s.y), d.z / safe(s.z)};
}

// Each conditional picks the pointer to rewrite: the neighbour's link, or the parent's end pointer
// when there is no neighbour on that side.
void Transform::Unlink() {
  if (!parent_) return;
  (prevSibling_ ? prevSibling_->nextSibling_ : parent_->firstChild_) = nextSibling_;
  (nextSibling_ ? nextSibling_->prevSibling_ : parent_->lastChild_) = prevSibling_;
  --parent_->childCount_;
  parent_ = prevSibling_ = nextSibling_ = nullptr;
}

void Transform::LinkLast(Transform* parent) {
  parent_ = parent;
  prevSibling_ = parent->lastChild_;
  nextSibling_ = nullptr;
  (parent->lastChild_ ? parent->lastChild_->nextSibling_ : parent->firstChild_) = this;
  parent->lastChild_ = this;
  ++parent->childCount_;
}

void Transform::LinkFirst(Transform* parent) {
  parent_ = parent;
  prevSibling_ = nullptr;
  nextSibling_ = parent->firstChild_;
  (parent->firstChild_ ? parent->firstChild_->prevSibling_ : parent->lastChild_) = this;
  parent->firstChild_ = this;
  ++parent->childCount_;
}

void Transform::SetParent(Transform* newParent, bool keepWorld) {
  GameObject* go = gameObject_;
  Transform* target = newParent ? newParent : &go->scene()->roots_;
  if (target == parent_) return;
  if (newParent && (newParent == this || newParent->IsChildOf(this))) return;  // would make a cycle
  // Read before relinking, since world values come from the parents and would change with the new
  // one.
  Vector3 worldPos = position();
  float worldRot = rotation();
  Vector3 worldScale = lossyScale();
  Unlink();
  LinkLast(target);
  if (keepWorld) {
    SetPosition(worldPos);
    SetRotation(worldRot);
    // A world scale of 2 under a parent of scale 4 becomes a local scale of 0.5.
    Vector3 ps = newParent ? newParent->lossyScale() : Vector3::one();
    auto safe = [](float v) { return v != 0.0f ? v : 1.0f; };
    localScale_ = {worldScale.x / safe(ps.x), worldScale.y / safe(ps.y), worldScale.z / safe(ps.z)};
  }
  if (go->persistent_ && newParent) go->persistent_ = false;
  go->PropagateActive();
}

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= childCount_) return nullptr;
  Transform* c = firstChild_;
  while (index-- > 0) c = c->nextSibling_;
  return c;
}

// Each pass follows the first child with the matching name and doesn't go back to try a later one
// of the same name. A missing part or an empty path gives null.
Transform* Transform::Find(std::string_view path) const {
  const Transform* at = this;
  while (!path.empty() && at) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const Transform* next = nullptr;
    for (Transform* c = at->firstChild_; c; c = c->nextSibling_) {
      if (c->gameObject_->name() == part) {
        next = c;
        break;
      }
    }
    at = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return const_cast<Transform*>(at == this ? nullptr : at);
}

int Transform::GetSiblingIndex() const {
  int i = 0;
  for (const Transform* t = prevSibling_; t; t = t->prevSibling_) ++i;
  return i;
}

void Transform::SetAsLastSibling() {
  // Kept aside because Unlink clears parent_.
  Transform* p = parent_;
  if (!p) return;
  Unlink();
  LinkLast(p);
}

void Transform::SetAsFirstSibling() {
  Transform* p = parent_;
  if (!p) return;
  Unlink();
  LinkFirst(p);
}

// A transform counts as a child of itself.
bool Transform::IsChildOf(const Transform* ancestor) const {
  for (const Transform* t = this; t; t = t->parent()) {
    if (t == ancestor) return true;
  }
  return false;
}

Transform* Transform::root() {
  Transform* t = this;
  while (t->parent()) t = t->parent();
  return t;
}

}  // namespace qv
