#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/AnimatorController.h"
#include "platform/core/Component.h"

namespace qv {

class Tintable;

// Plays an AnimatorController on its object: the controller's state machine picks the state from
// the parameters set here, and the state's clip drives the object and its descendants.
//
// Triggers and booleans share one switch per parameter, as in the engines we mirror: SetBool on a
// trigger sets or clears it, SetTrigger on a bool sets it true. A trigger stays set until a
// transition that tests it fires (or ResetTrigger). Every activation starts again from the default
// state with every parameter at its default. A scaled animator stands still while the time scale
// is 0 (no transitions either); one with `unscaledTime` runs on real time.
class Animator : public Component {
 public:
  std::shared_ptr<AnimatorController> controller;
  float speed = 1;
  bool unscaledTime = false;

  static void Fields(FieldList<Animator, Component>& f) {
    f.Add("controller", &Animator::controller).Add("speed", &Animator::speed).Add("unscaledTime", &Animator::unscaledTime);
  }

  // Naming a parameter the controller lacks, or of another type, is logged once and ignored.
  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);
  void SetBool(std::string_view name, bool value);
  bool GetBool(std::string_view name) const;
  void SetInteger(std::string_view name, int value);
  int GetInteger(std::string_view name) const;
  void SetFloat(std::string_view name, float value);
  float GetFloat(std::string_view name) const;

  // Starts the named state from its beginning, whatever the transitions say.
  void Play(std::string_view stateName);
  // The default state with every parameter at its default, as on activation.
  void Rebind();

  // "" without a controller.
  const std::string& currentStateName() const;
  // Time in the current state over its clip's length (1 s for a state without a clip). It keeps
  // growing past 1: a looping state at 2.5 is halfway through its third pass.
  float normalizedTime() const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class AnimationSystem;

  struct Value {
    bool flag = false;  // triggers and booleans
    int whole = 0;
    float number = 0;
  };
  // One curve on one resolved target; a colour curve has one binding per Tintable on its target,
  // a flash curve one per sprite renderer (held in tintOwner).
  struct Binding {
    const AnimationCurve* curve = nullptr;
    Ref<GameObject> target;
    Ref<Component> tintOwner;
    Tintable* tint = nullptr;  // valid while tintOwner is
  };

  // One frame: transitions on the parameters as they are, then the state's time moves on, the
  // clip's pose is written and the events passed are delivered.
  void Advance(float deltaTime);
  bool Bound();
  void Enter(int state);
  const AnimatorTransition* ChooseTransition() const;
  bool Holds(const AnimatorTransition& t) const;
  bool ApplyPose(const AnimationClip& clip, bool loop, const Ref<Animator>& self, unsigned entry);
  void FireEvents(const AnimationClip& clip, bool loop, double from, double to, bool fromInclusive,
                  const Ref<Animator>& self, unsigned entry);
  void Deliver(std::string_view event, const Ref<Animator>& self);
  // Index of the parameter, -1 (logged once) when the controller has none of that name or when its
  // type is not one that `use` accepts.
  int Parameter(std::string_view name, bool (*accepts)(AnimatorParameterType), const char* use) const;
  void ReportOnce(std::string message) const;

  std::shared_ptr<AnimatorController> bound_;
  std::vector<Value> values_;
  std::vector<Binding> bindings_;
  int state_ = 0;
  double time_ = 0;
  bool fresh_ = false;   // just entered: events at time 0 are still due
  unsigned entries_ = 0;  // counts state entries, so a hook that changes the state stops the old one
  mutable std::vector<std::string> reported_;
};

}  // namespace qv
