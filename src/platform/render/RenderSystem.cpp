/*
 * Keeps a flat list of the sprites that can be drawn and turns it, once a frame, into ordered
 * calls on the current Renderer. Add and Remove edit the list as sprites are shown and hidden.
 * Render first prepares new templates and a new scene's pictures, then copies and sorts the list
 * and merges it with the live particle systems by sortingOrder. Each sprite stores its own place
 * in the list, so the list and drawSlot_ must change together.
 */
#include "platform/render/RenderSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/anim/AnimationSystem.h"
#include "platform/anim/ParticleSystem.h"
#include "platform/core/GameObject.h"
#include "platform/core/InsertionSort.h"
#include "platform/core/Scene.h"
#include "platform/render/Renderer.h"
#include "platform/render/SpriteRenderer.h"

namespace qv {

RenderSystem& RenderSystem::Get() {
  // Never destroyed: sprites hidden while the program's statics go away may still call it.
  static auto* system = new RenderSystem;
  return *system;
}

void RenderSystem::SetRenderer(Renderer* renderer) {
  renderer_ = renderer;
  // A new renderer has made nothing ready yet.
  preparedTemplates_ = 0;
  preparedScene_ = nullptr;
  if (renderer_) {
    Engine::AddSystem(this);
  } else {
    Engine::RemoveSystem(this);
  }
}

void RenderSystem::Add(SpriteRenderer* sprite) {
  sprite->drawSlot_ = drawable_.size();
  drawable_.push_back(sprite);
}

// The last sprite moves into the freed place, so removal needs no search or shifting: taking slot
// 0 out of three gives the sprite from slot 2 the drawSlot_ 0.
void RenderSystem::Remove(SpriteRenderer* sprite) {
  const size_t slot = sprite->drawSlot_;
  // A sprite outside the list holds SIZE_MAX and fails the range test, so a second removal does
  // nothing.
  if (slot >= drawable_.size() || drawable_[slot] != sprite) return;
  drawable_[slot] = drawable_.back();
  drawable_[slot]->drawSlot_ = slot;
  drawable_.pop_back();
  // Must come last: a sprite at the end of the list is moved onto itself, which writes its old
  // slot back.
  sprite->drawSlot_ = SIZE_MAX;
}

void RenderSystem::Prepare(const std::vector<GameObject*>& roots) {
  std::vector<SpriteRenderer*> sprites;
  std::vector<ParticleSystem*> systems;
  for (GameObject* root : roots) {
    sprites.clear();
    systems.clear();
    root->GetComponentsInChildren(sprites, true);
    root->GetComponentsInChildren(systems, true);
    for (const SpriteRenderer* s : sprites) {
      const Vector3 scale = s->transform()->lossyScale();
      // The larger axis counts without its sign: a scale of (2, -3) asks for 3.
      if (s->sprite) renderer_->Prepare(*s->sprite, std::max(std::fabs(scale.x), std::fabs(scale.y)));
    }
    for (const ParticleSystem* p : systems) {
      if (!p->sprite) continue;
      const float longSide = std::max(p->sprite->size().x, p->sprite->size().y);
      // The largest start size over the sprite's longer side gives the scale: 2 over a side of 4
      // asks for 0.5, times the object's own x scale.
      renderer_->Prepare(*p->sprite, p->startSize.max / longSide * std::fabs(p->transform()->lossyScale().x));
    }
  }
}

void RenderSystem::PrepareCanvasImages(const GameObject& root) {
  if (renderer_) renderer_->PrepareCanvasImages(root);
}

void RenderSystem::Render() {
  if (!renderer_) return;
  // Every template again when some were added: what was prepared before costs a look-up.
  if (TemplateStore::Get().objectCount() != preparedTemplates_) {
    Prepare(TemplateStore::Get().Roots());
    preparedTemplates_ = TemplateStore::Get().objectCount();
  }
  // A new scene's own pictures too, those hidden at its start included (a flash over the screen).
  if (Scene* scene = &Scene::Current(); scene != preparedScene_ || scene->name() != preparedSceneName_) {
    Prepare(scene->RootObjects());
    preparedScene_ = scene;
    // Kept beside the address, so a scene of another name at the same address is prepared too.
    preparedSceneName_ = scene->name();
  }
  // Sorting a copy leaves the drawSlot_ places in drawable_ true.
  frame_.assign(drawable_.begin(), drawable_.end());
  std::sort(frame_.begin(), frame_.end(), [](const SpriteRenderer* a, const SpriteRenderer* b) {
    if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
    return a->creationOrder() < b->creationOrder();
  });
  particles_.clear();
  for (const ParticleSystem* p : AnimationSystem::Get().particleSystems())
    if (p->particleCount() > 0) particles_.push_back(p);
  InsertionSort(particles_, [](const ParticleSystem* a, const ParticleSystem* b) { return a->sortingOrder < b->sortingOrder; });

  const Camera* camera = Camera::main();
  renderer_->BeginFrame(Camera::MainDrawnView(), camera ? camera->backgroundColor : Color::black());
  auto nextParticles = particles_.begin();
  for (const SpriteRenderer* s : frame_) {
    // The strict comparison holds a system back past its own order: with sprites at 0, 0 and 5, a
    // system at 0 is drawn when the sprite at 5 is reached.
    for (; nextParticles != particles_.end() && (*nextParticles)->sortingOrder < s->sortingOrder; ++nextParticles)
      renderer_->DrawParticles(**nextParticles);
    if (!s->sprite) continue;
    const Transform* t = s->transform();
    SpriteDraw draw;
    draw.sprite = s->sprite.get();
    draw.position = t->position();
    draw.rotation = t->rotation();
    draw.scale = t->lossyScale();
    draw.color = s->color();
    draw.flipX = s->flipX;
    draw.flipY = s->flipY;
    draw.sortingOrder = s->sortingOrder;
    draw.flash = s->flash;
    renderer_->DrawSprite(draw);
  }
  for (; nextParticles != particles_.end(); ++nextParticles) renderer_->DrawParticles(**nextParticles);
  renderer_->EndFrame();
}

}  // namespace qv
