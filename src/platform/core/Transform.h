#pragma once

#include <string_view>

#include "platform/core/Math.h"

namespace qv {

class GameObject;

// Position, rotation about the screen axis (degrees, counter-clockwise positive) and scale, local
// to the parent; world values are derived through the parents. Children are kept in order in an
// intrusive list, so re-parenting is O(1) however many children a parent holds.
class Transform {
 public:
  explicit Transform(GameObject* owner) : gameObject_(owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  GameObject* gameObject() const { return gameObject_; }

  Vector3 localPosition() const { return localPosition_; }
  void SetLocalPosition(Vector3 p) { localPosition_ = p; }
  float localRotation() const { return localRotation_; }
  void SetLocalRotation(float degrees) { localRotation_ = degrees; }
  Vector3 localScale() const { return localScale_; }
  void SetLocalScale(Vector3 s) { localScale_ = s; }

  Vector3 position() const;
  void SetPosition(Vector3 world);
  float rotation() const;
  void SetRotation(float worldDegrees);
  Vector3 lossyScale() const;

  Vector3 TransformPoint(Vector3 local) const;
  Vector3 InverseTransformPoint(Vector3 world) const;
  Vector3 up() const { return RotateZ({0, 1, 0}, rotation()); }
  Vector3 right() const { return RotateZ({1, 0, 0}, rotation()); }
  void Translate(Vector3 delta) { SetPosition(position() + delta); }  // in world space
  void Rotate(float degrees) { localRotation_ += degrees; }

  Transform* parent() const { return parent_ && parent_->gameObject_ ? parent_ : nullptr; }
  // Keeps the world position, rotation and scale when keepWorld is true.
  void SetParent(Transform* parent, bool keepWorld = true);
  int childCount() const { return childCount_; }
  Transform* GetChild(int index) const;
  Transform* firstChild() const { return firstChild_; }
  Transform* nextSibling() const { return nextSibling_; }
  // A child by name, or a path of names separated by '/'.
  Transform* Find(std::string_view path) const;
  int GetSiblingIndex() const;
  void SetAsLastSibling();
  void SetAsFirstSibling();
  bool IsChildOf(const Transform* ancestor) const;
  Transform* root();

 private:
  friend class GameObject;
  friend class Scene;
  void Unlink();
  void LinkLast(Transform* parent);
  void LinkFirst(Transform* parent);

  // The pose and the parent first: they are what the physics step and most Updates read, and the
  // game object keeps them in the cache line it starts with.
  Vector3 localPosition_;
  float localRotation_ = 0;
  Vector3 localScale_{1, 1, 1};
  Transform* parent_ = nullptr;
  GameObject* gameObject_;
  Transform* firstChild_ = nullptr;
  Transform* lastChild_ = nullptr;
  Transform* prevSibling_ = nullptr;
  Transform* nextSibling_ = nullptr;
  int childCount_ = 0;
};

}  // namespace qv
