/*
 * Numbers sprite renderers from one growing counter, at construction and again on a reset, and
 * moves them in and out of the RenderSystem's list as they are enabled and disabled.
 */
#include "platform/render/SpriteRenderer.h"

#include "platform/render/RenderSystem.h"

namespace qv {
namespace {
uint64_t nextCreationOrder = 0;
}

SpriteRenderer::SpriteRenderer() : creationOrder_(nextCreationOrder++) {}

void SpriteRenderer::ResetAsCopyOf(const Component& original) {
  Component::ResetAsCopyOf(original);
  creationOrder_ = nextCreationOrder++;
}

void SpriteRenderer::OnEnable() { RenderSystem::Get().Add(this); }

void SpriteRenderer::OnDisable() { RenderSystem::Get().Remove(this); }

static const RegisterComponent<SpriteRenderer> registered("SpriteRenderer");

}  // namespace qv
