/*
 * Draws the user interface with SDL: the canvases in drawing order, each object before its
 * children. Paint starts each tree with a Placement, which is an origin and the frame vectors of
 * one local unit along x and y, and PaintObject gives each child a Placement composed from its
 * parent's. Frame y runs down while local y runs up, so an upright object has a negative ey.y. The
 * walk shares clip_, which must be put back after each scroll view. With fitted_ set, upright
 * pictures are blitted from copies made at their drawn size.
 */
#include "platform/sdl/CanvasPainter.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/ScratchVectors.h"
#include "platform/sdl/FillShape.h"
#include "platform/sdl/SpriteTextures.h"
#include "platform/sdl/TextTextures.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollView.h"

namespace qv {
namespace {

Color Mul(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

SDL_Color Bytes(Color c) {
  auto byte = [](float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
  return {byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
}

// Neither turned nor mirrored: the object's x runs right and its y up the frame.
bool Upright(const CanvasPainter::Placement& at) { return at.ex.y == 0 && at.ey.x == 0 && at.ex.x > 0 && at.ey.y < 0; }

// The comparisons are strict, so rectangles that merely share an edge do not overlap.
bool Overlaps(const SDL_Rect& a, const SDL_Rect& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

TextTextures::Align HorizontalOf(TextAlignment a) {
  switch (a) {
    case TextAlignment::UpperLeft:
    case TextAlignment::MiddleLeft:
    case TextAlignment::LowerLeft:
      return TextTextures::Align::Left;
    case TextAlignment::UpperRight:
    case TextAlignment::MiddleRight:
    case TextAlignment::LowerRight:
      return TextTextures::Align::Right;
    default:
      return TextTextures::Align::Center;
  }
}

// 1 top, 0 middle, -1 bottom.
int VerticalOf(TextAlignment a) {
  switch (a) {
    case TextAlignment::UpperLeft:
    case TextAlignment::UpperCenter:
    case TextAlignment::UpperRight:
      return 1;
    case TextAlignment::LowerLeft:
    case TextAlignment::LowerCenter:
    case TextAlignment::LowerRight:
      return -1;
    default:
      return 0;
  }
}

}  // namespace

void CanvasPainter::Paint(int frameWidth, int frameHeight) {
  // Set before any placement is worked out, since PlacementOf needs it to turn y over.
  frameHeight_ = frameHeight;
  Canvas::InDrawOrder(canvases_);
  for (const Canvas* canvas : canvases_) {
    // Each canvas starts with the whole frame as its clip, whatever the one before it used.
    clip_ = {0, 0, frameWidth, frameHeight};
    SDL_RenderSetClipRect(renderer_, nullptr);
    const GameObject& root = *canvas->gameObject();
    PaintObject(root, PlacementOf(root, *canvas), RectTransform::RectOf(root));
  }
  SDL_RenderSetClipRect(renderer_, nullptr);
}

CanvasPainter::Placement CanvasPainter::PlacementOf(const GameObject& go, const Canvas& canvas) const {
  auto frame = [&](Vector2 local) {
    const Vector2 s = canvas.CanvasToScreen(RectTransform::LocalToCanvasOf(go, local));
    // Screen y counts from the bottom and frame y from the top: 100 in a frame 1920 high becomes
    // 1820.
    return Vector2{s.x, static_cast<float>(frameHeight_) - s.y};
  };
  // Three mapped points settle the placement: the origin and one unit along each axis, the axes
  // kept as differences from the origin.
  const Vector2 origin = frame({0, 0});
  return {origin, frame({1, 0}) - origin, frame({0, 1}) - origin};
}

// Expresses the child's axes in the parent's units, then in the parent's frame vectors, so the
// walk needs no PlacementOf for each object. A child at twice the size under an ex of (3, 0) gets
// an ex of (6, 0).
CanvasPainter::Placement CanvasPainter::ChildPlacement(const GameObject& child, const Placement& at, const Rect& rect) {
  const Vector2 origin = RectTransform::ToParent(child, rect, {0, 0});
  const Vector2 x = RectTransform::ToParent(child, rect, {1, 0}) - origin;
  const Vector2 y = RectTransform::ToParent(child, rect, {0, 1}) - origin;
  return {at(origin), at.ex * x.x + at.ey * x.y, at.ex * y.x + at.ey * y.y};
}

SDL_Rect CanvasPainter::Bounds(const Rect& r, const Placement& at) const {
  // All four corners are compared because those of a turned rectangle can each be the outermost.
  const Vector2 corners[] = {at(r.min()), at(r.max()), at({r.x, r.y + r.height}), at({r.x + r.width, r.y})};
  float x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
  for (const Vector2& c : corners) {
    x0 = std::min(x0, c.x), x1 = std::max(x1, c.x), y0 = std::min(y0, c.y), y1 = std::max(y1, c.y);
  }
  // Rounds outwards so that no partly covered pixel is lost: 10.2 to 20.1 becomes left 10 and
  // width 11.
  const int left = static_cast<int>(std::floor(x0)), top = static_cast<int>(std::floor(y0));
  return {left, top, static_cast<int>(std::ceil(x1)) - left, static_cast<int>(std::ceil(y1)) - top};
}

void CanvasPainter::PaintObject(const GameObject& go, const Placement& at, const Rect& rect) {
  const SDL_Rect bounds = Bounds(rect, at);

  // Only the object's own graphics are skipped outside the clip; its children may lie beyond its
  // rectangle, so they are still visited below.
  if (Overlaps(bounds, clip_)) {
    const Button* button = go.GetComponent<Button>();
    // The tint reaches the images on the button's own object only; its labels and children keep
    // their colours.
    const Color tint = button && button->enabled() ? button->tint() : Color::white();
    // Painting a child borrows its own list (the walk nests).
    static auto& scratch = *new ScratchVectors<Graphic*>();
    auto graphics = scratch.Borrow();
    go.GetComponents(*graphics);
    for (const Graphic* g : *graphics) {
      if (!g->enabled()) continue;
      if (const auto* image = dynamic_cast<const Image*>(g)) DrawImage(*image, at, rect, Mul(image->color(), tint));
      if (const auto* label = dynamic_cast<const Label*>(g)) DrawLabel(*label, at, rect);
    }
  }

  const SDL_Rect outerClip = clip_;
  if (ScrollView::ClippingAt(go)) {
    SDL_Rect inner{};
    // With nothing in common the clip becomes empty, which also stops the walk to the children.
    if (!SDL_IntersectRect(&clip_, &bounds, &inner)) inner = {0, 0, 0, 0};
    clip_ = inner;
    SDL_RenderSetClipRect(renderer_, &clip_);
  }
  // Children of an empty clip are all hidden.
  if (clip_.w > 0 && clip_.h > 0) {
    // Siblings are painted in list order, so a later one covers an earlier one.
    for (const Transform* c = go.transform()->firstChild(); c; c = c->nextSibling()) {
      const GameObject& child = *c->gameObject();
      // A canvas below another one is painted in its own sorting order.
      if (child.activeInHierarchy() && !child.GetComponent<Canvas>())
        PaintObject(child, ChildPlacement(child, at, rect), RectTransform::RectIn(child, rect));
    }
  }
  // The outer clip returns before the next sibling is painted, or this scroll view would cut that
  // one too. SDL is called only when the clip differs.
  if (outerClip.x != clip_.x || outerClip.y != clip_.y || outerClip.w != clip_.w || outerClip.h != clip_.h) {
    clip_ = outerClip;
    SDL_RenderSetClipRect(renderer_, &clip_);
  }
}

// The larger density wins, so the picture has enough pixels along both axes: a sprite of 1 by 2
// units drawn 100 by 300 pixels gives 100 and 150, hence 150.
float CanvasPainter::PixelsPerUnit(const Sprite& sprite, const Rect& r, const Placement& at) {
  const float wide = r.width * at.ex.magnitude() / sprite.size().x;
  const float high = r.height * at.ey.magnitude() / sprite.size().y;
  return std::max(wide, high);
}

bool CanvasPainter::DrawsFitted(const Image& image, const Placement& at) const {
  return fitted_ && Upright(at) && (image.type() != ImageType::Filled || image.fillAmount() >= 1);
}

// Used both for pinning and for drawing, so the two ask for equal sizes: 200 by 50 units at two
// pixels per unit is 400 by 100.
Vector2 CanvasPainter::FittedSize(const Rect& r, const Placement& at) {
  return {r.width * at.ex.magnitude(), r.height * at.ey.magnitude()};
}

void CanvasPainter::Prepare(const GameObject& root, int frameHeight) {
  // PlacementOf reads this height, so it is set here too instead of relying on an earlier Paint.
  frameHeight_ = frameHeight;
  std::vector<Image*> images;
  root.GetComponentsInChildren(images, true);
  for (const Image* image : images) {
    const Sprite* sprite = image->sprite().get();
    const Canvas* canvas = image->gameObject()->GetComponentInParent<Canvas>();
    // Without a sprite there is no picture to make, and without a canvas no size on the frame.
    if (!sprite || !canvas) continue;
    const Rect r = RectTransform::RectOf(*image->gameObject());
    const Placement at = PlacementOf(*image->gameObject(), *canvas);
    const float pixelsPerUnit = PixelsPerUnit(*sprite, r, at);
    // Laid out flat (an image that grows in as it shows): its size is not known yet.
    if (std::max(sprite->size().x, sprite->size().y) * pixelsPerUnit < 1) continue;
    if (DrawsFitted(*image, at)) {
      const Vector2 size = FittedSize(r, at);
      sprites_.PinFitted(*sprite, size.x, size.y);
    } else {
      sprites_.Pin(*sprite, pixelsPerUnit);
    }
  }
}

// Takes one of three ways. An upright box with a sprite in fitted mode is blitted from a copy of
// its drawn size; other upright boxes are stretched from a texture or filled with plain colour;
// the rest goes out as triangles. FillShape supplies the visible outline in local units, and fewer
// than three points enclose nothing.
void CanvasPainter::DrawImage(const Image& image, const Placement& at, const Rect& r, Color color) {
  if (color.a <= 0) return;
  if (r.width <= 0 || r.height <= 0) return;
  std::vector<Vector2>& fan = fan_;
  FillShape(image, r, fan);
  if (fan.size() < 3) return;

  const SDL_Color c = Bytes(color);
  // Upright rectangles are copied or filled: for SDL's software renderer that is many times faster
  // than drawing triangles.
  const bool box = image.type() != ImageType::Filled || image.fillMethod() != FillMethod::Radial360;
  const Sprite* sprite = image.sprite().get();
  if (box && Upright(at) && fitted_ && sprite) {
    // From a copy at the rectangle's drawn size, blitted unscaled: SDL's software renderer
    // stretches a picture every frame many times slower than it blits one.
    // Tinted in the copy (a button's tint changes only with its state), faded when drawn.
    const Vector2 size = FittedSize(r, at);
    // The tint is packed with red highest: 255, 128, 0 becomes 0xFF8000. Alpha stays out of it and
    // is applied at the blit.
    SDL_Texture* texture = sprites_.GetFitted(*sprite, size.x, size.y, 0, SDL_FLIP_NONE, false, nullptr,
                                              Uint32{c.r} << 16 | Uint32{c.g} << 8 | c.b);
    if (!texture) return;
    int tw = 0, th = 0;
    SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th);
    // Points 0 and 2 are the box's bottom left and top right. Texture rows run from the top, hence
    // the 1 minus: an image showing its lower half gets v0 0.5 and v1 1.
    const float u0 = (fan[0].x - r.x) / r.width, u1 = (fan[2].x - r.x) / r.width;
    const float v0 = 1 - (fan[2].y - r.y) / r.height, v1 = 1 - (fan[0].y - r.y) / r.height;
    const int left = static_cast<int>(std::lround(u0 * static_cast<float>(tw)));
    const int top = static_cast<int>(std::lround(v0 * static_cast<float>(th)));
    // The width is the gap between two rounded edges, not a rounded width: 0.25 to 0.75 of 101
    // pixels runs from 25 to 76, so 51.
    const SDL_Rect from{left, top, static_cast<int>(std::lround(u1 * static_cast<float>(tw))) - left,
                        static_cast<int>(std::lround(v1 * static_cast<float>(th))) - top};
    if (from.w <= 0 || from.h <= 0) return;
    const Vector2 corner = at(r.min() + Vector2{0, r.height});  // the rectangle's top left in the frame
    // The offset cut from the copy is added to the whole rectangle's corner, so a bar's picture
    // stays in place while its fill grows.
    const SDL_Rect to{static_cast<int>(std::lround(corner.x)) + left, static_cast<int>(std::lround(corner.y)) + top,
                      from.w, from.h};
    // A texture keeps its modulation between draws, so white is set again here; the tint is
    // already in the copy.
    SDL_SetTextureColorMod(texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(texture, c.a);
    SDL_RenderCopy(renderer_, texture, &from, &to);
    return;
  }

  // Null here means plain colour: the box is filled or the triangles are drawn untextured.
  SDL_Texture* texture = sprite ? sprites_.Get(*sprite, PixelsPerUnit(*sprite, r, at)) : nullptr;
  if (box && Upright(at)) {
    // Local y runs up, so the top left takes its x from point 0 and its y from point 2.
    const Vector2 topLeft = at({fan[0].x, fan[2].y}), bottomRight = at({fan[2].x, fan[0].y});
    const SDL_FRect to{topLeft.x, topLeft.y, bottomRight.x - topLeft.x, bottomRight.y - topLeft.y};
    if (!texture) {
      SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
      SDL_RenderFillRectF(renderer_, &to);
      return;
    }
    int tw = 0, th = 0;
    SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th);
    const float u0 = (fan[0].x - r.x) / r.width, u1 = (fan[2].x - r.x) / r.width;
    const float v0 = 1 - (fan[2].y - r.y) / r.height, v1 = 1 - (fan[0].y - r.y) / r.height;
    const SDL_Rect from{static_cast<int>(std::lround(u0 * static_cast<float>(tw))),
                        static_cast<int>(std::lround(v0 * static_cast<float>(th))),
                        static_cast<int>(std::lround((u1 - u0) * static_cast<float>(tw))),
                        static_cast<int>(std::lround((v1 - v0) * static_cast<float>(th)))};
    if (from.w <= 0 || from.h <= 0) return;
    // This texture was asked for without a tint, so the full colour is applied here.
    SDL_SetTextureColorMod(texture, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(texture, c.a);
    SDL_RenderCopyF(renderer_, texture, &from, &to);
    return;
  }

  vertices_.clear();
  indices_.clear();
  for (const Vector2& p : fan) {
    const Vector2 f = at(p);
    vertices_.push_back({{f.x, f.y}, c, {(p.x - r.x) / r.width, 1 - (p.y - r.y) / r.height}});
  }
  // The triangles all share point 0: five points give 0-1-2, 0-2-3 and 0-3-4.
  for (int i = 1; i + 1 < static_cast<int>(fan.size()); ++i) indices_.insert(indices_.end(), {0, i, i + 1});
  if (texture) {
    // The vertices carry tint and alpha, so modulation left from an earlier draw is set back to
    // neutral.
    SDL_SetTextureColorMod(texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(texture, 255);
  }
  SDL_RenderGeometry(renderer_, texture, vertices_.data(), static_cast<int>(vertices_.size()), indices_.data(),
                     static_cast<int>(indices_.size()));
}

void CanvasPainter::DrawLabel(const Label& label, const Placement& at, const Rect& r) {
  if (label.color().a <= 0) return;
  const float ppuX = at.ex.magnitude(), ppuY = at.ey.magnitude();
  // The text's size is divided by these scales below, so a label squeezed flat must stop here.
  if (ppuX < 1e-4f || ppuY < 1e-4f) return;
  const TextTextures::Align align = HorizontalOf(label.alignment());
  // The glyphs are made at their drawn height: font size 24 at 1.5 pixels per unit asks for 36.
  const int pixelSize = static_cast<int>(std::lround(static_cast<float>(label.fontSize()) * ppuY));
  const int wrap = std::max(0, static_cast<int>(std::lround(r.width * ppuX)));
  const SDL_Color c = Bytes(label.color());
  const bool upright = Upright(at);
  // In software, an upright text comes in its colour and is only faded when drawn.
  const bool inColour = fitted_ && upright;
  // Text not made in its colour is made white, so that modulation or vertex colours can give it
  // any colour.
  const TextTextures::Text* text =
      texts_.Get(label.text(), pixelSize, wrap, align, inColour ? c : SDL_Color{255, 255, 255, 255});
  if (!text) return;

  // The text block in the label's space, placed in its rectangle by the alignment.
  const float w = static_cast<float>(text->width) / ppuX, h = static_cast<float>(text->height) / ppuY;
  // Centred unless the alignment says otherwise; text 120 wide in a rectangle of 100 sticks out by
  // 10 on each side.
  float x = r.x + 0.5f * (r.width - w);
  if (align == TextTextures::Align::Left) x = r.x;
  if (align == TextTextures::Align::Right) x = r.x + r.width - w;
  const int vertical = VerticalOf(label.alignment());
  // This is the block's lower edge, as local y runs up: text 30 high at the top of a rectangle 100
  // high starts 70 above its bottom.
  const float y = vertical > 0 ? r.y + r.height - h : vertical < 0 ? r.y : r.y + 0.5f * (r.height - h);

  const Vector2 topLeft = at({x, y + h});
  if (upright) {
    // On whole pixels, so the glyphs stay sharp.
    const SDL_Rect to{static_cast<int>(std::lround(topLeft.x)), static_cast<int>(std::lround(topLeft.y)), text->width,
                      text->height};
    if (inColour) {
      // The glyphs already have their colour, and multiplying by it again would darken them.
      SDL_SetTextureColorMod(text->texture, 255, 255, 255);
    } else {
      SDL_SetTextureColorMod(text->texture, c.r, c.g, c.b);
    }
    SDL_SetTextureAlphaMod(text->texture, c.a);
    SDL_RenderCopy(renderer_, text->texture, nullptr, &to);
    return;
  }
  // The quad is built from its top left along the label's own axes, so it turns with the label;
  // the minus makes the second side run down the text.
  const Vector2 right = at.ex * w, down = at.ey * -h;
  SDL_SetTextureColorMod(text->texture, 255, 255, 255);
  SDL_SetTextureAlphaMod(text->texture, 255);
  const SDL_Vertex quad[] = {{{topLeft.x, topLeft.y}, c, {0, 0}},
                             {{topLeft.x + right.x, topLeft.y + right.y}, c, {1, 0}},
                             {{topLeft.x + right.x + down.x, topLeft.y + right.y + down.y}, c, {1, 1}},
                             {{topLeft.x + down.x, topLeft.y + down.y}, c, {0, 1}}};
  const int indices[] = {0, 1, 2, 0, 2, 3};
  SDL_RenderGeometry(renderer_, text->texture, quad, 4, indices, 6);
}

}  // namespace qv
