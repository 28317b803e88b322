#pragma once

#include <vector>

#include "platform/core/Engine.h"

namespace qv {

class Animator;
class ParticleSystem;

// Advances the animators and particle systems that are active, in the frame's animation step.
// Components join the lists when enabled and leave them when disabled, so the frame never scans
// the scene.
class AnimationSystem final : public EngineSystem {
 public:
  // Registers the system with the engine on first use.
  static AnimationSystem& Get();

  void Add(Animator* animator);
  void Remove(Animator* animator);
  void Add(ParticleSystem* particles);
  void Remove(ParticleSystem* particles);

  // The active particle systems in the order they were shown; the renderer draws them. Not for
  // use during the animation step.
  const std::vector<ParticleSystem*>& particleSystems() const { return particleSystems_.items(); }

  SystemOrder order() const override { return SystemOrder::Animation; }
  void Animate(float dt) override;
  void Reset() override;

 private:
  AnimationSystem() = default;

  // Members may leave (or join) while the list is being run: leaving leaves a hole that is closed
  // after the run, joining appends.
  template <class T>
  class LiveList {
   public:
    void Add(T* item) { items_.push_back(item); }
    void Remove(T* item);
    template <class F>
    void Run(F&& f);
    void Clear() { items_.clear(); }
    const std::vector<T*>& items() const { return items_; }

   private:
    std::vector<T*> items_;
    bool running_ = false;
    bool holes_ = false;
  };

  LiveList<Animator> animators_;
  LiveList<ParticleSystem> particleSystems_;
};

}  // namespace qv
