#pragma once

#include <vector>

#include <SDL.h>

#include "platform/core/Math.h"

namespace qv {

class Canvas;
class GameObject;
class Image;
class Label;
class Sprite;
struct Rect;
class SpriteTextures;
class TextTextures;

// Draws the active canvases over the play field, lowest sorting order first. Within a canvas an
// object's graphics come before its children's, and children in their order, so later siblings
// and children cover earlier ones, as the pointer finds them. A button tints the graphics of its
// own object by its state; a scroll view's viewport clips what lies below it.
class CanvasPainter {
 public:
  // `fitted`: upright images are drawn from copies at their drawn size (for SDL's software
  // renderer, which blits such a copy far faster than it stretches a picture).
  CanvasPainter(SDL_Renderer* renderer, SpriteTextures& sprites, TextTextures& texts, bool fitted)
      : renderer_(renderer), sprites_(sprites), texts_(texts), fitted_(fitted) {}

  // Into the current render target: the play area, `frameHeight` pixels high.
  void Paint(int frameWidth, int frameHeight);
  // Rasterises, and keeps for good, the sprite of every image below `root` (hidden ones too)
  // at the size its canvas lays it out at now.
  void Prepare(const GameObject& root, int frameHeight);

  // An object's space as it lands in the frame (pixels, y down): p ↦ origin + ex·p.x + ey·p.y.
  struct Placement {
    Vector2 origin, ex, ey;
    Vector2 operator()(Vector2 p) const { return origin + ex * p.x + ey * p.y; }
  };

 private:
  // `at` and `rect`: the object's placement and its rectangle in its own space.
  void PaintObject(const GameObject& go, const Placement& at, const Rect& rect);
  // A canvas's own object.
  Placement PlacementOf(const GameObject& go, const Canvas& canvas) const;
  // A child's, from its parent's placement and rectangle: one step of the layout per object
  // instead of a walk up to the canvas for each.
  static Placement ChildPlacement(const GameObject& child, const Placement& at, const Rect& rect);
  void DrawImage(const Image& image, const Placement& at, const Rect& r, Color color);
  // Pixels per unit of the image's sprite as drawn over `r`, its rectangle.
  static float PixelsPerUnit(const Sprite& sprite, const Rect& r, const Placement& at);
  // Whether the image is kept ready as a copy of its drawn size: upright, not a radial fill and
  // not cut (a cut fill is drawn from part of such a copy).
  bool DrawsFitted(const Image& image, const Placement& at) const;
  // Its drawn size in pixels, for such an image.
  static Vector2 FittedSize(const Rect& r, const Placement& at);
  void DrawLabel(const Label& label, const Placement& at, const Rect& r);
  // Pixel bounds of the object's rectangle in the frame.
  SDL_Rect Bounds(const Rect& r, const Placement& at) const;

  SDL_Renderer* renderer_;
  SpriteTextures& sprites_;
  TextTextures& texts_;
  const bool fitted_;
  int frameHeight_ = 0;
  SDL_Rect clip_{};
  std::vector<Canvas*> canvases_;
  std::vector<Vector2> fan_;
  std::vector<SDL_Vertex> vertices_;
  std::vector<int> indices_;
};

}  // namespace qv
