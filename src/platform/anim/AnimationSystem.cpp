/*
 * Advances the active animators and then the particle systems in each animation step. Hooks called
 * during a run can change the lists, so a removal then just blanks its slot and Run closes the
 * gaps afterwards.
 */
#include "platform/anim/AnimationSystem.h"

#include <algorithm>

#include "platform/anim/Animator.h"
#include "platform/anim/ParticleSystem.h"

namespace qv {

AnimationSystem& AnimationSystem::Get() {
  static AnimationSystem* system = [] {
    static AnimationSystem s;
    Engine::AddSystem(&s);
    return &s;
  }();
  return *system;
}

template <class T>
void AnimationSystem::LiveList<T>::Remove(T* item) {
  auto it = std::find(items_.begin(), items_.end(), item);
  if (it == items_.end()) return;
  // Erasing during a run would shift the rest down: with A, B, C, if B left at index 1, C would
  // move there and the loop would go on to index 2, skipping it.
  if (running_) {
    *it = nullptr;
    holes_ = true;
  } else {
    items_.erase(it);
  }
}

template <class T>
template <class F>
void AnimationSystem::LiveList<T>::Run(F&& f) {
  running_ = true;
  // Indexing with the size read anew survives a reallocation by Add and reaches items that joined
  // during this run.
  for (size_t i = 0; i < items_.size(); ++i)
    if (T* item = items_[i]) f(*item);
  running_ = false;
  if (holes_) {
    std::erase(items_, nullptr);
    holes_ = false;
  }
}

void AnimationSystem::Add(Animator* animator) { animators_.Add(animator); }
void AnimationSystem::Remove(Animator* animator) { animators_.Remove(animator); }
void AnimationSystem::Add(ParticleSystem* particles) { particleSystems_.Add(particles); }
void AnimationSystem::Remove(ParticleSystem* particles) { particleSystems_.Remove(particles); }

void AnimationSystem::Animate(float dt) {
  // Animators go first, so a particle system that one of them shows is advanced in the same step.
  animators_.Run([dt](Animator& a) { a.Advance(dt); });
  particleSystems_.Run([dt](ParticleSystem& p) { p.Advance(dt); });
}

void AnimationSystem::Reset() {
  animators_.Clear();
  particleSystems_.Clear();
}

}  // namespace qv
