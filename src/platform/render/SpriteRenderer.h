#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/core/Component.h"
#include "platform/render/Sprite.h"
#include "platform/render/Tintable.h"

namespace qv {

// Draws a sprite at its object, tinted by color; switched off with SetEnabled(false).
class SpriteRenderer : public Component, public Tintable {
 public:
  SpriteRenderer();

  std::shared_ptr<Sprite> sprite;
  bool flipX = false;
  bool flipY = false;
  // Higher is drawn later (on top).
  int sortingOrder = 0;
  // 0 to 1: how far the sprite is drawn as a white silhouette over itself (a hit flash).
  float flash = 0;

  Color color() const override { return color_; }
  void SetColor(Color c) override { color_ = c; }

  // Ties between equal sorting orders go to the older renderer first.
  uint64_t creationOrder() const { return creationOrder_; }

  // Taken again from a pool it is drawn over older renderers, as a new copy's would be.
  void ResetAsCopyOf(const Component& original) override;
  void OnEnable() override;
  void OnDisable() override;

  static void Fields(FieldList<SpriteRenderer, Component>& f) {
    f.Add("sprite", &SpriteRenderer::sprite)
        .Add("color", &SpriteRenderer::color_)
        .Add("flipX", &SpriteRenderer::flipX)
        .Add("flipY", &SpriteRenderer::flipY)
        .Add("sortingOrder", &SpriteRenderer::sortingOrder)
        .Add("flash", &SpriteRenderer::flash);
  }

 private:
  friend class RenderSystem;
  Color color_;
  uint64_t creationOrder_;
  size_t drawSlot_ = SIZE_MAX;  // place in the render system's list while drawable
};

}  // namespace qv
