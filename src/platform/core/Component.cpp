/*
 * Works out which lifecycle hooks a component is due. Refresh compares the enabled flag and the
 * object's activity with what has been delivered so far and calls only the missing hooks. Routines
 * go to RoutineScheduler with this component as their owner.
 */
#include "platform/core/Component.h"

#include "platform/core/GameObject.h"
#include "platform/core/RoutineScheduler.h"
#include "platform/core/Scene.h"

namespace qv {

Component::~Component() { StopAllCoroutines(); }

Transform* Component::transform() const { return gameObject_->transform(); }
const std::string& Component::name() const { return gameObject_->name(); }
const std::string& Component::tag() const { return gameObject_->tag(); }
bool Component::CompareTag(std::string_view t) const { return gameObject_->CompareTag(t); }

void Component::OnTriggerEnter2D(Collider2D& /*other*/) { DropTriggerHook(kTriggerEnter); }
void Component::OnTriggerExit2D(Collider2D& /*other*/) { DropTriggerHook(kTriggerExit); }

// The flag lets each hook be counted down once: a second call returns early, so the object's
// listener count is not lowered twice for one component.
void Component::DropTriggerHook(TriggerHook hook) {
  if (!wantsTrigger_[hook]) return;
  wantsTrigger_[hook] = false;
  if (gameObject_) --gameObject_->triggerListeners_[hook];
}

void Component::ResetAsCopyOf(const Component& original) {
  for (const auto& f : type_->fields) f->Copy(original, *this);
  // Comes after the fields, because the OnEnable or OnDisable it may trigger then sees the copied
  // values.
  SetEnabled(original.enabled());
}

bool Component::isActiveAndEnabled() const { return enabled_ && gameObject_->activeInHierarchy(); }

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  if (gameObject_) Refresh();
}

void Component::Refresh() {
  if (destroying_) return;
  GameObject* go = gameObject_;
  if (!go->activeInHierarchy()) {
    StopAllCoroutines();
    if (enabledCalled_) {
      enabledCalled_ = false;
      go->scene()->UpdateLive(this);
      OnDisable();
    }
    return;
  }
  if (!awoken_) {
    awoken_ = true;
    Awake();
    // Awake may have destroyed the component or hidden its object, so both are checked again
    // before OnEnable.
    if (destroying_ || !go->activeInHierarchy()) return;
  }
  if (enabled_ && !enabledCalled_) {
    // Set before the hook runs, so a SetEnabled(false) inside OnEnable finds it true and delivers
    // OnDisable.
    enabledCalled_ = true;
    go->scene()->UpdateLive(this);
    if (!started_ && !startQueued_) {
      startQueued_ = true;
      go->scene()->QueueStart(this);
    }
    OnEnable();
  } else if (!enabled_ && enabledCalled_) {
    enabledCalled_ = false;
    go->scene()->UpdateLive(this);
    OnDisable();
  }
}

RoutineHandle Component::StartCoroutine(Routine routine) {
  return RoutineScheduler::Start(this, std::move(routine));
}

void Component::StopCoroutine(RoutineHandle handle) { RoutineScheduler::Stop(this, handle); }

void Component::StopAllCoroutines() { RoutineScheduler::StopAll(this); }

}  // namespace qv
