#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/FieldRegistry.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"

namespace qv {

class Collider2D;
class GameObject;
class Scene;
class Transform;

// A behaviour attached to a game object. Every hook is optional; the engine calls them in the
// order of the frame (see Engine.h).
class Component : public Object {
 public:
  Component() = default;
  ~Component() override;

  GameObject* gameObject() const { return gameObject_; }
  Transform* transform() const;
  const std::string& name() const;
  const std::string& tag() const;
  bool CompareTag(std::string_view tag) const;

  // The component's own switch; a disabled component gets no Update and no OnEnable.
  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  bool isActiveAndEnabled() const;

  template <class T>
  T* GetComponent() const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent() const;

  RoutineHandle StartCoroutine(Routine routine);
  void StopCoroutine(RoutineHandle handle);
  void StopAllCoroutines();

  const ComponentType& type() const { return *type_; }

  enum TriggerHook { kTriggerEnter, kTriggerExit };
  bool wantsTrigger(TriggerHook hook) const { return wantsTrigger_[hook]; }

  // What a new copy of `original` (a component of the same class) would hold, put back on this
  // one when a pool uses it again: the class's listed fields and the enabled flag. A class whose
  // copies start from state outside its fields puts that back too.
  virtual void ResetAsCopyOf(const Component& original);

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  // The three per-frame hooks mark a class that does not override them, so the frame skips it.
  virtual void Update() { wantsUpdate_ = false; }
  virtual void FixedUpdate() { wantsFixedUpdate_ = false; }
  virtual void LateUpdate() { wantsLateUpdate_ = false; }
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  // The trigger hooks mark a class that does not override them too; once no component of an
  // object handles one, the physics no longer looks at the object's components for it.
  virtual void OnTriggerEnter2D(Collider2D& other);
  virtual void OnTriggerExit2D(Collider2D& other);
  virtual void OnMouseDown() {}
  virtual void OnMouseDrag() {}
  virtual void OnMouseUp() {}
  // A named event of a clip played by an Animator on this object.
  virtual void OnAnimationEvent(std::string_view /*name*/) {}

 private:
  friend class GameObject;
  friend class Scene;
  friend struct RoutineTask;
  friend class RoutineScheduler;
  friend class ComponentList;

  // Brings the hooks in line with the object's activity and the enabled flag: Awake once,
  // OnEnable/OnDisable on each change, routines stopped when the object is hidden.
  void Refresh();
  void DropTriggerHook(TriggerHook hook);

  GameObject* gameObject_ = nullptr;
  const ComponentType* type_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool startQueued_ = false;
  bool enabledCalled_ = false;  // OnEnable delivered and OnDisable not yet
  bool destroying_ = false;
  bool wantsUpdate_ = true;
  bool wantsFixedUpdate_ = true;
  bool wantsLateUpdate_ = true;
  bool wantsTrigger_[2] = {true, true};
  RoutineTask* routines_ = nullptr;  // started and not ended, in start order, linked through the tasks
  static constexpr uint32_t kUnlisted = UINT32_MAX;
  uint32_t listSlots_[4] = {kUnlisted, kUnlisted, kUnlisted, kUnlisted};  // in the scene's ComponentLists
};

}  // namespace qv
