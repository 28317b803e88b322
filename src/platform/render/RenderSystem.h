#pragma once

#include <cstddef>
#include <vector>

#include "platform/core/Engine.h"

namespace qv {

class ParticleSystem;
class Renderer;
class SpriteRenderer;

// The render step: hands the enabled sprite renderers of active objects to the current Renderer,
// back to front (sortingOrder, then creation order), and the live particle systems among them: a
// system is drawn after the sprites of its own sortingOrder and before those above it. Without a Renderer (headless) it is not even
// on the frame's list; the set of drawable sprites is kept up to date as they are shown and hidden,
// never found by scanning the scene.
class RenderSystem final : public EngineSystem {
 public:
  static RenderSystem& Get();

  // Null: nothing is drawn.
  void SetRenderer(Renderer* renderer);
  Renderer* renderer() const { return renderer_; }

  void Render() override;
  SystemOrder order() const override { return SystemOrder::Drawing; }

  // Kept by SpriteRenderer's OnEnable and OnDisable.
  void Add(SpriteRenderer* sprite);
  void Remove(SpriteRenderer* sprite);
  size_t drawableCount() const { return drawable_.size(); }

 private:
  RenderSystem() = default;
  Renderer* renderer_ = nullptr;
  std::vector<SpriteRenderer*> drawable_;  // unordered; sorted into frame_ when drawn
  std::vector<SpriteRenderer*> frame_;
  std::vector<const ParticleSystem*> particles_;
};

}  // namespace qv
