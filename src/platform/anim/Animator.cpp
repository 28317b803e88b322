/*
 * Plays a controller's state machine on an object: an Advance takes at most one transition, moves
 * the state's time on, writes the clip's curves to their targets and then delivers the events
 * passed. Enter resolves the curves to targets once, so the frame does no lookup by path.
 * Parameter values sit in values_ at the same index as in the controller's parameter list. Showing
 * or hiding an object and delivering an event can run code that plays another state or destroys
 * the animator, so entries_ counts state entries and is compared after such calls.
 */
#include "platform/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "platform/anim/AnimationSystem.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/TimeHold.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/Tintable.h"

namespace qv {
namespace {

// Triggers and bools share the flag slot, so the same setter serves both. A trigger differs
// through the Set test, whose flag Advance clears when the transition is taken.
bool IsSwitch(AnimatorParameterType t) { return t == AnimatorParameterType::Trigger || t == AnimatorParameterType::Bool; }
bool IsInt(AnimatorParameterType t) { return t == AnimatorParameterType::Int; }
bool IsFloat(AnimatorParameterType t) { return t == AnimatorParameterType::Float; }

bool IsColor(AnimatedProperty p) {
  return p == AnimatedProperty::ColorR || p == AnimatedProperty::ColorG || p == AnimatedProperty::ColorB ||
         p == AnimatedProperty::ColorA;
}

}  // namespace

static const RegisterComponent<Animator> registered("Animator");

// Enabling starts over: parameters return to their defaults and the default state begins at time
// 0.
void Animator::OnEnable() {
  Rebind();
  AnimationSystem::Get().Add(this);
}

void Animator::OnDisable() {
  // A flash is a moment, not a pose to keep: a sprite hidden in the middle of one (an enemy shot
  // down and recycled mid-flash) must not come back white.
  for (const Binding& b : bindings_)
    if (b.curve->property == AnimatedProperty::Flash && b.tintOwner)
      static_cast<SpriteRenderer*>(b.tintOwner.get())->flash = 0;
  AnimationSystem::Get().Remove(this);
}

void Animator::Rebind() {
  bound_ = controller;
  values_.clear();
  // Bindings point at curves inside the previous controller's clips, so they must not outlast the
  // change of bound_.
  bindings_.clear();
  state_ = 0;
  time_ = 0;
  if (!bound_) return;
  for (const AnimatorParameter& p : bound_->parameters()) values_.push_back({p.defaultBool, p.defaultInt, p.defaultFloat});
  Enter(bound_->defaultState());
}

// A replaced controller takes effect here, at the next use, by rebinding. Returns false when there
// is no controller.
bool Animator::Bound() {
  if (bound_ != controller) Rebind();
  return bound_ != nullptr;
}

// Advance and the setters may run every frame, so each distinct message is logged once per
// animator.
void Animator::ReportOnce(std::string message) const {
  if (std::find(reported_.begin(), reported_.end(), message) != reported_.end()) return;
  Log::Write(message);
  reported_.push_back(std::move(message));
}

// Returns an index into values_, or -1 after reporting why. It searches controller, not bound_, so
// setters call Bound() first; otherwise the index could belong to a different parameter list than
// values_.
int Animator::Parameter(std::string_view name, bool (*accepts)(AnimatorParameterType), const char* use) const {
  if (!controller) {
    ReportOnce("Animator on " + gameObject()->Path() + ": no controller to use \"" + std::string(name) + "\" on");
    return -1;
  }
  const int i = controller->FindParameter(name);
  if (i < 0) {
    ReportOnce("Animator on " + gameObject()->Path() + ": controller \"" + controller->name() +
               "\" has no parameter \"" + std::string(name) + "\"");
    return -1;
  }
  if (!accepts(controller->parameters()[static_cast<size_t>(i)].type)) {
    ReportOnce("Animator on " + gameObject()->Path() + ": parameter \"" + std::string(name) + "\" of controller \"" +
               controller->name() + "\" cannot be used with " + use);
    return -1;
  }
  return i;
}

void Animator::SetTrigger(std::string_view name) { SetBool(name, true); }

void Animator::ResetTrigger(std::string_view name) { SetBool(name, false); }

void Animator::SetBool(std::string_view name, bool value) {
  Bound();
  if (int i = Parameter(name, IsSwitch, "SetBool/SetTrigger"); i >= 0) values_[static_cast<size_t>(i)].flag = value;
}

bool Animator::GetBool(std::string_view name) const {
  const int i = Parameter(name, IsSwitch, "GetBool");
  if (i < 0) return false;
  // A const getter cannot rebind. After a controller change it answers with the default that the
  // coming rebind will store.
  return bound_ == controller ? values_[static_cast<size_t>(i)].flag
                              : controller->parameters()[static_cast<size_t>(i)].defaultBool;
}

void Animator::SetInteger(std::string_view name, int value) {
  Bound();
  if (int i = Parameter(name, IsInt, "SetInteger"); i >= 0) values_[static_cast<size_t>(i)].whole = value;
}

int Animator::GetInteger(std::string_view name) const {
  const int i = Parameter(name, IsInt, "GetInteger");
  if (i < 0) return 0;
  return bound_ == controller ? values_[static_cast<size_t>(i)].whole
                              : controller->parameters()[static_cast<size_t>(i)].defaultInt;
}

void Animator::SetFloat(std::string_view name, float value) {
  Bound();
  if (int i = Parameter(name, IsFloat, "SetFloat"); i >= 0) values_[static_cast<size_t>(i)].number = value;
}

float Animator::GetFloat(std::string_view name) const {
  const int i = Parameter(name, IsFloat, "GetFloat");
  if (i < 0) return 0;
  return bound_ == controller ? values_[static_cast<size_t>(i)].number
                              : controller->parameters()[static_cast<size_t>(i)].defaultFloat;
}

void Animator::Play(std::string_view stateName) {
  if (!Bound()) {
    ReportOnce("Animator on " + gameObject()->Path() + ": no controller to play \"" + std::string(stateName) + "\" on");
    return;
  }
  const int s = bound_->FindState(stateName);
  if (s < 0) {
    ReportOnce("Animator on " + gameObject()->Path() + ": controller \"" + bound_->name() + "\" has no state \"" +
               std::string(stateName) + "\"");
    return;
  }
  // Playing the current state again restarts it from time 0.
  Enter(s);
}

const std::string& Animator::currentStateName() const {
  // The result is a reference, so the empty name has to outlive the call.
  static const std::string none;
  return bound_ ? bound_->states()[static_cast<size_t>(state_)].name : none;
}

// Not wrapped at 1: 3 seconds into a 2 second clip gives 1.5, looping or not. A state without a
// clip counts as 1 second long.
float Animator::normalizedTime() const {
  if (!bound_) return 0;
  const int clip = bound_->states()[static_cast<size_t>(state_)].clip;
  const double length = clip < 0 ? 1.0 : bound_->clips()[static_cast<size_t>(clip)].length;
  return static_cast<float>(time_ / length);
}

// Starts a state from time 0 and rebuilds the bindings for its clip. Requires bound_ to be set and
// state to be a valid index. A curve whose target is missing is reported and left out, and the
// others still play.
void Animator::Enter(int state) {
  state_ = state;
  time_ = 0;
  fresh_ = true;
  ++entries_;
  bindings_.clear();
  const int clipIndex = bound_->states()[static_cast<size_t>(state)].clip;
  if (clipIndex < 0) return;
  const AnimationClip& clip = bound_->clips()[static_cast<size_t>(clipIndex)];
  for (const AnimationCurve& curve : clip.curves) {
    GameObject* target = gameObject();
    if (!curve.target.empty()) {
      Transform* t = transform()->Find(curve.target);
      target = t ? t->gameObject() : nullptr;
    }
    if (!target) {
      ReportOnce("Animator on " + gameObject()->Path() + ": clip \"" + clip.name + "\" of controller \"" +
                 bound_->name() + "\" animates \"" + curve.target + "\", which is not below the object");
      continue;
    }
    if (curve.property == AnimatedProperty::Flash) {
      bool drawn = false;
      for (const auto& c : target->components()) {
        if (dynamic_cast<SpriteRenderer*>(c.get())) {
          // Flash curves bind to sprite renderers alone, which is what makes the static_cast in
          // OnDisable and ApplyPose valid.
          bindings_.push_back({&curve, target, c.get(), nullptr});
          drawn = true;
        }
      }
      if (!drawn) {
        ReportOnce("Animator on " + gameObject()->Path() + ": clip \"" + clip.name + "\" of controller \"" +
                   bound_->name() + "\" flashes \"" + target->Path() + "\", which has no sprite renderer");
      }
      continue;
    }
    if (!IsColor(curve.property)) {
      bindings_.push_back({&curve, target, nullptr, nullptr});
      continue;
    }
    bool tinted = false;
    for (const auto& c : target->components()) {
      if (auto* tint = dynamic_cast<Tintable*>(c.get())) {
        // One binding per tintable component, so a target with two of them has both coloured. The
        // tint pointer refers to the component held as tintOwner, which is tested before tint is
        // used.
        bindings_.push_back({&curve, target, c.get(), tint});
        tinted = true;
      }
    }
    if (!tinted) {
      ReportOnce("Animator on " + gameObject()->Path() + ": clip \"" + clip.name + "\" of controller \"" +
                 bound_->name() + "\" colours \"" + target->Path() + "\", which has nothing with a colour");
    }
  }
}

// All conditions must pass. With neither conditions nor an exit time the transition holds at once.
bool Animator::Holds(const AnimatorTransition& t) const {
  // Since normalizedTime keeps growing, an exit time of 0.75 on a 2 second clip is reached at 1.5
  // seconds and stays reached on later loops.
  if (t.hasExitTime && normalizedTime() < t.exitTime) return false;
  for (const AnimatorCondition& c : t.conditions) {
    const Value& v = values_[static_cast<size_t>(c.parameter)];
    const bool isInt = bound_->parameters()[static_cast<size_t>(c.parameter)].type == AnimatorParameterType::Int;
    const float n = isInt ? static_cast<float>(v.whole) : v.number;
    bool ok = false;
    switch (c.test) {
      case ConditionTest::Set:
      case ConditionTest::True: ok = v.flag; break;
      case ConditionTest::False: ok = !v.flag; break;
      case ConditionTest::Greater: ok = n > c.value; break;
      case ConditionTest::Less: ok = n < c.value; break;
      case ConditionTest::Equals: ok = n == c.value; break;
      case ConditionTest::NotEqual: ok = n != c.value; break;
    }
    if (!ok) return false;
  }
  return true;
}

const AnimatorTransition* Animator::ChooseTransition() const {
  // Any-state transitions take precedence, and within a list the first that holds wins. The one
  // leading to the current state is skipped, or a bool left on would restart that state every
  // frame.
  for (const AnimatorTransition& t : bound_->anyStateTransitions())
    if (t.to != state_ && Holds(t)) return &t;
  for (const AnimatorTransition& t : bound_->states()[static_cast<size_t>(state_)].transitions)
    if (Holds(t)) return &t;
  return nullptr;
}

void Animator::Advance(float deltaTime) {
  if (!Bound()) return;
  // Returns before transitions are looked at, so a trigger set while time stands still waits until
  // it runs again. Animators on unscaled time carry on.
  if (!unscaledTime && (Time::timeScale() == 0 || TimeHold::frameHeld())) return;
  // A hook called from here may change the controller or destroy everything; keep both in reach.
  const std::shared_ptr<AnimatorController> keep = bound_;
  const Ref<Animator> self(this);

  if (const AnimatorTransition* t = ChooseTransition()) {
    // Uses up just the triggers this transition tested; other triggers stay set for a later one.
    for (const AnimatorCondition& c : t->conditions)
      if (c.test == ConditionTest::Set) values_[static_cast<size_t>(c.parameter)].flag = false;
    Enter(t->to);
  }
  // The new state already advances in this call, so its first pose is one step in, not at time 0.
  // Reading through keep leaves state and clip valid if a hook swaps the controller.
  const AnimatorState& state = keep->states()[static_cast<size_t>(state_)];
  // A negative speed counts as 0 and stops the animator, whereas state.speed is used as it is.
  const float dt = (unscaledTime ? Time::unscaledDeltaTime() : deltaTime) * std::max(0.0f, speed) * state.speed;
  const double from = time_;
  time_ += dt;
  // Remembers whether this is the state's first step, so that an event at the very start is not
  // lost.
  const bool fromInclusive = fresh_;
  fresh_ = false;
  // Time has moved on even without a clip, so exit times still work for such a state.
  if (state.clip < 0) return;
  const AnimationClip& clip = keep->clips()[static_cast<size_t>(state.clip)];
  const unsigned entry = entries_;
  if (!ApplyPose(clip, state.loop, self, entry)) return;
  FireEvents(clip, state.loop, from, time_, fromInclusive, self, entry);
}

// Writes the pose for time_ and returns false if the state was left or the animator stopped on the
// way, in which case the caller must not go on. At 5 seconds a looping 2 second clip is sampled at
// 1; one that does not loop stays at its end, 2.
bool Animator::ApplyPose(const AnimationClip& clip, bool loop, const Ref<Animator>& self, unsigned entry) {
  const float t = static_cast<float>(loop ? std::fmod(time_, static_cast<double>(clip.length))
                                          : std::min(time_, static_cast<double>(clip.length)));
  for (size_t i = 0; i < bindings_.size(); ++i) {
    const Binding& b = bindings_[i];
    GameObject* go = b.target.get();
    if (!go) continue;
    const float v = b.curve->Evaluate(t);
    Transform* tr = go->transform();
    // Read afresh for each binding, so an X curve and a Y curve on the same target both take
    // effect and axes without a curve keep their value.
    Vector3 p = tr->localPosition();
    Vector3 s = tr->localScale();
    switch (b.curve->property) {
      case AnimatedProperty::PositionX: p.x = v; tr->SetLocalPosition(p); break;
      case AnimatedProperty::PositionY: p.y = v; tr->SetLocalPosition(p); break;
      case AnimatedProperty::PositionZ: p.z = v; tr->SetLocalPosition(p); break;
      case AnimatedProperty::Rotation: tr->SetLocalRotation(v); break;
      case AnimatedProperty::ScaleX: s.x = v; tr->SetLocalScale(s); break;
      case AnimatedProperty::ScaleY: s.y = v; tr->SetLocalScale(s); break;
      case AnimatedProperty::ScaleZ: s.z = v; tr->SetLocalScale(s); break;
      case AnimatedProperty::ColorR:
      case AnimatedProperty::ColorG:
      case AnimatedProperty::ColorB:
      case AnimatedProperty::ColorA: {
        if (!b.tintOwner) break;
        Color c = b.tint->color();
        // The index is the distance from ColorR, so this order must match the enum's: ColorB is 2
        // and selects c.b.
        float* channel[] = {&c.r, &c.g, &c.b, &c.a};
        *channel[static_cast<int>(b.curve->property) - static_cast<int>(AnimatedProperty::ColorR)] = v;
        b.tint->SetColor(c);
        break;
      }
      case AnimatedProperty::Flash:
        if (b.tintOwner) static_cast<SpriteRenderer*>(b.tintOwner.get())->flash = v;
        break;
      case AnimatedProperty::Active: {
        // Active curves hold numbers, and 0.5 or more means shown. SetActive is called just on a
        // change.
        const bool on = v >= 0.5f;
        if (go->activeSelf() == on) break;
        // Hiding our own object (or an ancestor's hook reacting) stops this animator on the spot.
        go->SetActive(on);
        // Comparing entries_ also catches an animator that was hidden and shown again within the
        // call: it is active, but its bindings were rebuilt, so b is no longer valid.
        if (!self || !isActiveAndEnabled() || entries_ != entry) return false;
        break;
      }
    }
  }
  return true;
}

// Fires the events later than from and up to to, so an event on the border of two steps fires
// once. On a state's first step an event exactly at from counts too.
void Animator::FireEvents(const AnimationClip& clip, bool loop, double from, double to, bool fromInclusive,
                          const Ref<Animator>& self, unsigned entry) {
  // Time can run backwards through a negative state.speed; no events fire then.
  if (clip.events.empty() || to < from) return;
  const double length = clip.length;
  // Each pass is one run through the clip. For a looping 1 second clip going from 0.9 to 1.2,
  // passes 0 and 1 are tried: an event at 0.1 is too early in pass 0 but fires at 1.1 in pass 1.
  const double firstPass = loop ? std::floor(from / length) : 0;
  const double lastPass = loop ? std::floor(to / length) : 0;
  for (double pass = firstPass; pass <= lastPass; ++pass) {
    for (const AnimationEvent& e : clip.events) {
      const double at = pass * length + e.time;
      if (at < from || (at == from && !fromInclusive) || at > to) continue;
      Deliver(e.name, self);
      // Once a hook has entered another state, even the same one again, the remaining events
      // belong to a run that is over.
      if (!self || !isActiveAndEnabled() || entries_ != entry) return;
    }
  }
}

// Offers the event to each enabled component of the animator's own object, not to its children. A
// hook that plays another state does not cut this short: the other components still hear the
// event, and FireEvents stops afterwards.
void Animator::Deliver(std::string_view event, const Ref<Animator>& self) {
  const auto& components = gameObject()->components();
  // A hook may add components (the list can grow) or hide the object.
  for (size_t i = 0; i < components.size(); ++i) {
    Component* c = components[i].get();
    if (c->enabled()) c->OnAnimationEvent(event);
    // self is tested first, since isActiveAndEnabled may be called only while the animator still
    // exists.
    if (!self || !isActiveAndEnabled()) return;
  }
}

}  // namespace qv
