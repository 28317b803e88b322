#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/core/Engine.h"

namespace qv {

class GameObject;
class ParticleSystem;
class Renderer;
class Scene;
class SpriteRenderer;

// Before drawing, every template loaded since the last frame, and a newly loaded scene, has its
// sprites prepared at their own scale: an effect first spawned, or a picture first shown, in the
// middle of a battle (a boss's explosion, the white flash over the screen) then draws at once
// instead of stalling that frame.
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

  // Has the renderer make ready, and keep, the interface images below `root`, hidden ones
  // included, at the size their canvas lays them out at now: for a panel that shows in the middle
  // of play. Not done for every hidden panel of a scene: the menu's alone would double its start.
  void PrepareCanvasImages(const GameObject& root);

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
  size_t preparedTemplates_ = 0;  // the template store's object count when last prepared
  const Scene* preparedScene_ = nullptr;
  std::string preparedSceneName_;

  // Hands the sprites below `roots` (hidden ones too) to the renderer's Prepare.
  void Prepare(const std::vector<GameObject*>& roots);
};

}  // namespace qv
