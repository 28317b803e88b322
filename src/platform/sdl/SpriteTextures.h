#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include <SDL.h>

#include "platform/sdl/RasterCache.h"

namespace qv {

class Sprite;

// Sprites rasterised from their SVG files (on the desktop through the RasterCache of the data
// folder), kept per sprite and pixel size. Sizes come from a short
// ladder (steps of a fourth of an octave), so a sprite drawn a little larger or smaller, or a
// window being resized, reuses a nearby raster instead of making a new one each frame; a raster not
// drawn for a while is let go. For SDL's software renderer it also makes copies at the exact size a
// sprite is drawn, mirrored and turned to one of kTurnSteps angles, since that renderer blits such a
// copy far faster than it stretches or turns a picture itself.
class SpriteTextures {
 public:
  static constexpr int kTurnSteps = 128;

  explicit SpriteTextures(SDL_Renderer* renderer) : renderer_(renderer) {}
  ~SpriteTextures();
  SpriteTextures(const SpriteTextures&) = delete;
  SpriteTextures& operator=(const SpriteTextures&) = delete;

  // The sprite as a texture of at least `pixelsPerUnit` pixels per world unit (its world size
  // times this is the size it is drawn at), upright; null (logged once) when the file cannot be read.
  // `white`: its silhouette in white, for hit flashes.
  SDL_Texture* Get(const Sprite& sprite, float pixelsPerUnit, bool white = false);
  // The parts of a large copy worth blitting, in its pixels: clear tiles left out, each part
  // wholly opaque (which may be copied without blending) or not.
  struct Span {
    SDL_Rect rect;
    bool opaque;
  };
  using Spans = std::vector<Span>;

  // The sprite stretched to `width` × `height` pixels (rounded), mirrored as SDL_RendererFlip `flip`
  // says, then turned by `turnStep` of kTurnSteps counter-clockwise: a texture to blit unscaled,
  // as large as the turned rectangle. With `spans`, they are set to the copy's spans (none for a
  // small copy: blit it whole). `tint` (0xRRGGBB) multiplies the copy's colours, for pictures
  // whose tint seldom changes: SDL's software renderer blends a tinted blit several times slower.
  SDL_Texture* GetFitted(const Sprite& sprite, float width, float height, int turnStep, int flip, bool white = false,
                         const Spans** spans = nullptr, Uint32 tint = 0xffffff);
  // Blits a copy GetFitted gave, with its spans, its top left at (x, y).
  static void Blit(SDL_Renderer* renderer, SDL_Texture* texture, const Spans& spans, int x, int y);
  // Rasterises the sprite for `pixelsPerUnit` now and keeps that raster for good (sprites a battle
  // shows only now and then: an explosion would otherwise be rasterised in the frame it appears).
  void Pin(const Sprite& sprite, float pixelsPerUnit);
  // The same for the upright copy GetFitted makes at `width` × `height`.
  void PinFitted(const Sprite& sprite, float width, float height);
  // A white disc, for particles without a sprite.
  SDL_Texture* Dot();
  // The sprite's colour when every pixel of it is that one opaque colour (a flat rectangle), as
  // its first raster shows; none for any other picture, or one not rasterised yet.
  std::optional<SDL_Color> SolidColour(const Sprite& sprite) const;
  // The disc at `side` × `side` pixels (within 1..kLargestDot), made once per size: a particle the
  // software renderer blits at its own size needs no stretching.
  SDL_Texture* Dot(int side);
  static constexpr int kLargestDot = 128;

  // Called once per frame: forgets rasters that have not been drawn for a while.
  void EndFrame();

  // The larger side of the raster drawn for a wish of `pixels` (within 1..4096).
  static int LadderSize(float pixels);

 private:
  struct Raster {
    SDL_Texture* texture = nullptr;
    Spans spans;  // of a fitted copy
    long lastUsed = 0;
    bool pinned = false;  // kept however long it goes undrawn
  };
  struct Size {
    SDL_Surface* upright = nullptr;  // kept while turned copies are made from it
    float contentRadius = -1;        // ContentRadius of upright, once a turned copy needs it
    Raster raster;
    Raster whiteRaster;
    bool pinned = false;  // the upright raster stays when nothing drawn from it is left
    std::unordered_map<uint64_t, Raster> fitted;  // by FittedKey
  };
  struct Source {
    std::string svg;  // the file's text; empty when it could not be read
    std::unordered_map<int, Size> sizes;  // by the larger side in pixels
    std::optional<SDL_Color> solid;  // set from its first raster
  };

  Size* SizeOf(const Sprite& sprite, float pixelsPerUnit);
  SDL_Surface* Rasterise(const std::string& svg, int longSide, bool wide);
  SDL_Texture* Upload(SDL_Surface* surface);
  static void Free(const Size& size);
  static uint64_t FittedKey(int width, int height, int turnStep, int flip, bool white, Uint32 tint = 0xffffff);

  SDL_Renderer* renderer_;
#ifndef __EMSCRIPTEN__
  RasterCache cache_;
#endif
  std::unordered_map<std::string, Source> sources_;  // by file path
  SDL_Texture* dot_ = nullptr;
  SDL_Surface* dotSurface_ = nullptr;
  std::vector<SDL_Texture*> dots_;  // by side, made on first use
  long frame_ = 0;
  size_t fittedBytes_ = 0;
  size_t largeBytes_ = 0;  // of the fitted copies that count as large
};

}  // namespace qv
