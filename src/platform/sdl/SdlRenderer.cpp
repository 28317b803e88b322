/*
 * Turns world-space sprites and particle systems into pixels of one off-screen texture, then
 * copies that texture to the output. BeginFrame stores the camera view and sizes, targets and
 * clears the texture, so it must come before the draw calls, which read view_ and the frame's
 * size. EndFrame paints the canvases on top, presents, and then lets the texture caches drop what
 * has gone unused. Throughout, software_ picks between blitting copies already made at their final
 * size and letting SDL scale and turn a shared raster.
 */
#include "platform/sdl/SdlRenderer.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>

#include "platform/anim/AnimationSystem.h"
#include "platform/anim/ParticleSystem.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/render/Screen.h"
#include "platform/render/Sprite.h"

namespace qv {
namespace {

// Clamping first keeps a channel outside 0 to 1 from wrapping round in the cast: 1.2 gives 255,
// and 0.5 gives 128.
Uint8 Byte(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); }

bool IsSoftware(SDL_Renderer* renderer) {
  SDL_RendererInfo info;
  return SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

// The modulation stays on the texture, and cached textures are shared between draws, so it is set
// again before each copy.
void Tint(SDL_Texture* texture, Color c) {
  SDL_SetTextureColorMod(texture, Byte(c.r), Byte(c.g), Byte(c.b));
  SDL_SetTextureAlphaMod(texture, Byte(c.a));
}

}  // namespace

// canvases_ takes sprites_, texts_ and software_, so those must stay declared before it in the
// class. The renderer is not owned and must outlive this object, whose textures belong to it.
SdlRenderer::SdlRenderer(SDL_Renderer* renderer)
    : renderer_(renderer),
      software_(IsSoftware(renderer)),
      sprites_(renderer),
      texts_(renderer),
      canvases_(renderer, sprites_, texts_, software_) {
  Layout();
}

SdlRenderer::~SdlRenderer() {
  if (frame_) SDL_DestroyTexture(frame_);
}

const PlayArea& SdlRenderer::Layout() {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  // Only the target rectangle and Screen change here; the frame texture follows at the next
  // BeginFrame.
  area_ = PlayArea::Fit(w, h);
  Screen::SetSize(area_.width, area_.height);
  return area_;
}

void SdlRenderer::BeginFrame(const CameraView& view, Color background) {
  view_ = view;
  // A null frame_ also enters here, so a failed creation is tried again on the next frame.
  if (!frame_ || frameWidth_ != area_.width || frameHeight_ != area_.height) {
    if (frame_) SDL_DestroyTexture(frame_);
    frame_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, area_.width, area_.height);
    if (!frame_) Log::Write(std::string("Renderer: no frame texture: ") + SDL_GetError());
    frameWidth_ = area_.width;
    frameHeight_ = area_.height;
  }
  SDL_SetRenderTarget(renderer_, frame_);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer_, Byte(background.r), Byte(background.g), Byte(background.b), 255);
  SDL_RenderClear(renderer_);
}

void SdlRenderer::DrawSprite(const SpriteDraw& draw) {
  // The flash's alpha is multiplied by this one too, so nothing would show.
  if (draw.color.a <= 0) return;
  const Sprite& sprite = *draw.sprite;
  const float upp = view_.unitsPerPixel();
  const float sx = std::fabs(draw.scale.x), sy = std::fabs(draw.scale.y);
  const float w = sprite.size().x * sx / upp, h = sprite.size().y * sy / upp;
  // Both sides must be under half a pixel: a long, thin sprite is still drawn.
  if (w < 0.5f && h < 0.5f) return;

  const Vector3 screen = view_.WorldToScreenPoint(draw.position);
  const float cx = screen.x, cy = static_cast<float>(frameHeight_) - screen.y;
  // Half the diagonal covers the box at any rotation. A 30 by 40 pixel sprite reaches 25 pixels,
  // so with its centre at x = -26 it is skipped.
  const float reach = 0.5f * std::hypot(w, h);
  if (cx + reach < 0 || cy + reach < 0 || cx - reach > static_cast<float>(frameWidth_) ||
      cy - reach > static_cast<float>(frameHeight_)) {
    return;
  }

  int flip = SDL_FLIP_NONE;
  // A negative scale mirrors as well, so a flip and a negative scale on the same axis cancel out.
  if (draw.flipX != (draw.scale.x < 0)) flip |= SDL_FLIP_HORIZONTAL;
  if (draw.flipY != (draw.scale.y < 0)) flip |= SDL_FLIP_VERTICAL;

  if (software_) {
    // A copy made at the drawn size and turn, blitted as it is.
    const int turn = static_cast<int>(std::lround(draw.rotation * SpriteTextures::kTurnSteps / 360.0f));
    // A picture of one opaque colour (the white flash over the screen) is a filled rectangle:
    // that renderer fills several times faster than it blends a tinted copy.
    if (turn % SpriteTextures::kTurnSteps == 0 && draw.flash <= 0) {
      // The colour is known only once the sprite has been rasterised, so its first draw normally
      // goes through GetFitted below and later ones come here.
      if (const std::optional<SDL_Color> solid = sprites_.SolidColour(sprite)) {
        const int fw = std::max(1, static_cast<int>(std::lround(w))), fh = std::max(1, static_cast<int>(std::lround(h)));
        const SDL_Rect to{static_cast<int>(std::lround(cx - 0.5f * static_cast<float>(fw))),
                          static_cast<int>(std::lround(cy - 0.5f * static_cast<float>(fh))), fw, fh};
        // BeginFrame leaves blending off for fills; without this a translucent colour would
        // overwrite what lies below.
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(renderer_, Byte(solid->r / 255.0f * draw.color.r), Byte(solid->g / 255.0f * draw.color.g),
                               Byte(solid->b / 255.0f * draw.color.b), Byte(draw.color.a));
        SDL_RenderFillRect(renderer_, &to);
        return;
      }
    }
    // The tinted picture goes first, then its white silhouette over it. With alpha 0.8 and flash
    // 0.5 the silhouette is drawn at 0.4.
    for (const bool white : {false, true}) {
      if (white && draw.flash <= 0) break;
      const SpriteTextures::Spans* spans = nullptr;
      SDL_Texture* texture = sprites_.GetFitted(sprite, w, h, turn, flip, white, &spans);
      if (!texture) return;
      int tw = 0, th = 0;
      // The copy is centred by its own size, since its sides are whole pixels and a turned picture
      // can need a different box than w by h.
      SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th);
      Tint(texture, white ? Color{1, 1, 1, draw.color.a * draw.flash} : draw.color);
      SpriteTextures::Blit(renderer_, texture, *spans, static_cast<int>(std::lround(cx - 0.5f * static_cast<float>(tw))),
                           static_cast<int>(std::lround(cy - 0.5f * static_cast<float>(th))));
    }
    return;
  }

  for (const bool white : {false, true}) {
    if (white && draw.flash <= 0) break;
    // The larger scale picks the raster, so an unevenly stretched sprite has enough detail along
    // its longer stretch; the copy below squeezes the other side.
    SDL_Texture* texture = sprites_.Get(sprite, std::max(sx, sy) / upp, white);
    if (!texture) return;
    Tint(texture, white ? Color{1, 1, 1, draw.color.a * draw.flash} : draw.color);
    const SDL_FRect to{cx - 0.5f * w, cy - 0.5f * h, w, h};
    // SDL turns clockwise on a screen whose y runs down; the game turns counter-clockwise with y up.
    SDL_RenderCopyExF(renderer_, texture, nullptr, &to, -draw.rotation, nullptr, static_cast<SDL_RendererFlip>(flip));
  }
}

void SdlRenderer::DrawParticles(const ParticleSystem& system) {
  const auto& particles = system.particles();
  if (particles.empty()) return;
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  const float upp = view_.unitsPerPixel();
  const Transform* t = system.transform();
  // Local particles move with the transform and grow with its x scale; otherwise their positions
  // and sizes are taken as world values.
  const bool local = system.simulationSpace == ParticleSimulationSpace::Local;
  const float sizeScale = local ? std::fabs(t->lossyScale().x) : 1.0f;

  // One raster for the system, fit for its largest particle (the software renderer draws each
  // particle from a copy at its own size instead).
  const Sprite* sprite = system.sprite.get();
  Vector2 shape{1, 1};
  // The longer side becomes 1, so a particle's size is the length of its longer side: a 2 by 1
  // sprite at 40 pixels is drawn 40 by 20.
  if (sprite) shape = sprite->size() / std::max(sprite->size().x, sprite->size().y);
  SDL_Texture* texture = nullptr;
  if (!software_) {
    float largest = 0;
    for (const Particle& p : particles) largest = std::max(largest, p.size);
    // Get wants pixels per sprite unit, hence the division by the longer side. A largest particle
    // of 0.5 units at 0.01 units per pixel is 50 pixels; for a sprite 2 units long that asks for
    // 25.
    texture = sprite ? sprites_.Get(*sprite, largest * sizeScale / upp / std::max(sprite->size().x, sprite->size().y))
                     : sprites_.Dot();
    if (!texture) return;
  }

  for (const Particle& p : particles) {
    if (p.color.a <= 0) continue;
    const Vector3 world = local ? t->TransformPoint(p.position) : p.position;
    const Vector3 screen = view_.WorldToScreenPoint(world);
    const float size = p.size * sizeScale / upp;
    const float w = size * shape.x, h = size * shape.y;
    const float cx = screen.x, cy = static_cast<float>(frameHeight_) - screen.y;
    if (software_) {
      // A copy at the particle's own size, blitted unscaled: SDL's software renderer stretches a
      // tinted, blended texture through a temporary surface it allocates at every draw.
      const int side = std::max(1, static_cast<int>(std::lround(std::max(w, h))));
      SDL_Texture* fitted = sprite ? sprites_.GetFitted(*sprite, w, h, 0, SDL_FLIP_NONE) : sprites_.Dot(side);
      // Each size has its own copy, so one failure skips this particle and not the rest.
      if (!fitted) continue;
      int tw = 0, th = 0;
      SDL_QueryTexture(fitted, nullptr, nullptr, &tw, &th);
      Tint(fitted, p.color);
      const SDL_Rect to{static_cast<int>(std::lround(cx - 0.5f * static_cast<float>(tw))),
                        static_cast<int>(std::lround(cy - 0.5f * static_cast<float>(th))), tw, th};
      SDL_RenderCopy(renderer_, fitted, nullptr, &to);
      continue;
    }
    const SDL_FRect to{cx - 0.5f * w, cy - 0.5f * h, w, h};
    Tint(texture, p.color);
    SDL_RenderCopyF(renderer_, texture, nullptr, &to);
  }
}

// Pinned rasters survive the sweeps in EndFrame. The size follows the view of the latest
// BeginFrame, so a different zoom later may need another raster.
void SdlRenderer::Prepare(const Sprite& sprite, float worldScale) {
  const float pixels = worldScale / view_.unitsPerPixel();
  // The software renderer draws from copies at the drawn size: the upright one is made too.
  if (software_) {
    // Only the unturned, unflipped, untinted copy is pinned; others are made when first drawn.
    sprites_.PinFitted(sprite, sprite.size().x * pixels, sprite.size().y * pixels);
  } else {
    sprites_.Pin(sprite, pixels);
  }
}

void SdlRenderer::PrepareCanvasImages(const GameObject& root) { canvases_.Prepare(root, frameHeight_); }

void SdlRenderer::EndFrame() {
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  canvases_.Paint(frameWidth_, frameHeight_);

  SDL_SetRenderTarget(renderer_, nullptr);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  // The whole output is cleared because the frame covers only the play area; this paints the bars
  // around it black.
  SDL_RenderClear(renderer_);
  const SDL_Rect to{area_.x, area_.y, area_.width, area_.height};
  SDL_RenderCopy(renderer_, frame_, nullptr, &to);
  SDL_RenderPresent(renderer_);
  ++framesPresented_;
  // The caches may free textures and their spans here, so none obtained during the frame may be
  // kept past this point.
  sprites_.EndFrame();
  texts_.EndFrame();
}

// Call it between EndFrame and the next BeginFrame: it leaves the renderer's output as the target,
// so later draws of an open frame would miss the texture.
SurfacePtr SdlRenderer::ReadFrame() {
  if (!frame_ || framesPresented_ == 0) return nullptr;
  SurfacePtr surface(SDL_CreateRGBSurfaceWithFormat(0, frameWidth_, frameHeight_, 32, SDL_PIXELFORMAT_RGBA32));
  if (!surface) return nullptr;
  SDL_SetRenderTarget(renderer_, frame_);
  // The format matches the surface's, so the rows fit its pitch; on failure the surface is freed
  // by its pointer.
  const int read = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, surface->pixels, surface->pitch);
  SDL_SetRenderTarget(renderer_, nullptr);
  if (read != 0) return nullptr;
  return surface;
}

bool SdlRenderer::CaptureToFile(const std::string& path) {
  SurfacePtr frame = ReadFrame();
  // Null also covers a surface that could not be allocated or pixels that could not be read.
  if (!frame) {
    Log::Write("Capture: no finished frame to write to " + path);
    return false;
  }
  if (IMG_SavePNG(frame.get(), path.c_str()) != 0) {
    Log::Write("Capture: cannot write " + path + ": " + IMG_GetError());
    return false;
  }
  return true;
}

}  // namespace qv
