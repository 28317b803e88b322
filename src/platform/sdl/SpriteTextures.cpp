#include "platform/sdl/SpriteTextures.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "platform/core/Log.h"
#include "platform/render/Sprite.h"
#include "platform/sdl/TurnedSurface.h"

namespace qv {
namespace {

constexpr int kLargestRaster = 4096;
constexpr long kForgetAfterFrames = 300;
constexpr long kSweepEveryFrames = 30;
// A sprite whose size or turn keeps changing makes a copy each frame; past this many bytes of
// copies (for all scenes together), those not drawn in the last frames go at once. Large copies
// have a budget of their own: a large sprite that spins through all its turns (the menu's rays,
// 128 copies of 0.7 MB) would fill any budget, while the battle's many small spinning sprites are
// drawn faster with all their turns kept. Side by side: with one budget of 64 MB the menu peaked at
// 111 MB, with 8 MB at 53 MB but the 2 000-sprite battle drew 20-40 % slower than with 24 MB.
constexpr size_t kMostFittedBytes = size_t{24} << 20;
constexpr size_t kLargeCopyBytes = size_t{256} << 10;
constexpr size_t kMostLargeBytes = size_t{4} << 20;

size_t BytesOf(SDL_Texture* texture) {
  int w = 0, h = 0;
  SDL_QueryTexture(texture, nullptr, nullptr, &w, &h);
  return static_cast<size_t>(w) * static_cast<size_t>(h) * 4;
}

// A copy of an ARGB8888 surface with every pixel white, keeping its alpha.
SDL_Surface* Silhouette(SDL_Surface* from) {
  SDL_Surface* copy = SDL_ConvertSurfaceFormat(from, SDL_PIXELFORMAT_ARGB8888, 0);
  if (!copy) return nullptr;
  for (int y = 0; y < copy->h; ++y) {
    auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(copy->pixels) + static_cast<ptrdiff_t>(y) * copy->pitch);
    for (int x = 0; x < copy->w; ++x) row[x] |= 0x00ffffffu;
  }
  return copy;
}

// The one colour of an ARGB8888 surface that is all that colour and opaque inside its outermost
// pixels (not looked at: a raster of a size between whole pixels leaves them partly covered).
std::optional<SDL_Color> OneOpaqueColour(const SDL_Surface* s) {
  if (s->w < 3 || s->h < 3) return std::nullopt;
  auto row = [s](int y) {
    return reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + static_cast<ptrdiff_t>(y) * s->pitch);
  };
  const Uint32 colour = row(1)[1];
  if ((colour >> 24) != 0xff) return std::nullopt;
  for (int y = 1; y < s->h - 1; ++y)
    for (int x = 1; x < s->w - 1; ++x)
      if (row(y)[x] != colour) return std::nullopt;
  return SDL_Color{static_cast<Uint8>(colour >> 16), static_cast<Uint8>(colour >> 8), static_cast<Uint8>(colour), 255};
}

// Tiles of this many pixels square are told clear, opaque or mixed. Each part costs a blit of its
// own, so only copies at least kSplitSide pixels across both ways are split: the backgrounds, the
// menu's rays and starfield, a boss; a bullet or a chicken is cheaper blitted whole.
constexpr int kTile = 16;
constexpr int kSplitSide = 160;

SpriteTextures::Spans SpansOf(const SDL_Surface* copy) {
  SpriteTextures::Spans spans;
  if (copy->w < kSplitSide || copy->h < kSplitSide) return spans;
  enum Cover { kClear, kOpaque, kMixed };
  size_t rowStart = 0, lastRowStart = 0;  // the spans of this row of tiles, and of the one above
  bool anyClear = false, anyOpaque = false;
  for (int ty = 0; ty < copy->h; ty += kTile) {
    const int th = std::min(kTile, copy->h - ty);
    auto cover = [&](int tx) {
      const int tw = std::min(kTile, copy->w - tx);
      Uint32 all = 0xffffffffu, any = 0;
      for (int y = ty; y < ty + th; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(copy->pixels) + y * copy->pitch);
        for (int x = tx; x < tx + tw; ++x) all &= row[x], any |= row[x];
      }
      return (all >> 24) == 255 ? kOpaque : (any >> 24) == 0 ? kClear : kMixed;
    };
    rowStart = spans.size();
    for (int tx = 0; tx < copy->w; tx += kTile) {
      const Cover c = cover(tx);
      anyClear |= c == kClear;
      anyOpaque |= c == kOpaque;
      if (c == kClear) continue;
      const int tw = std::min(kTile, copy->w - tx);
      const bool opaque = c == kOpaque;
      if (spans.size() > rowStart && spans.back().opaque == opaque && spans.back().rect.x + spans.back().rect.w == tx) {
        spans.back().rect.w += tw;
      } else {
        spans.push_back({{tx, ty, tw, th}, opaque});
      }
    }
    // A row of tiles laid out as the one above lengthens that one's spans.
    const size_t count = spans.size() - rowStart;
    if (ty > 0 && count > 0 && count == rowStart - lastRowStart &&
        std::equal(spans.begin() + static_cast<ptrdiff_t>(rowStart), spans.end(),
                   spans.begin() + static_cast<ptrdiff_t>(lastRowStart), [](const auto& a, const auto& b) {
                     return a.opaque == b.opaque && a.rect.x == b.rect.x && a.rect.w == b.rect.w;
                   })) {
      for (size_t i = 0; i < count; ++i) spans[lastRowStart + i].rect.h += th;
      spans.resize(rowStart);
      rowStart = lastRowStart;
    }
    lastRowStart = rowStart;
  }
  if (!anyClear && !anyOpaque) spans.clear();  // mixed throughout: as well blitted whole
  return spans;
}

// Each pixel's colour multiplied by the tint 0xRRGGBB, as SDL's colour modulation would.
void Multiply(SDL_Surface* surface, Uint32 tint) {
  const Uint32 r = (tint >> 16) & 255, g = (tint >> 8) & 255, b = tint & 255;
  for (int y = 0; y < surface->h; ++y) {
    auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface->pixels) + static_cast<ptrdiff_t>(y) * surface->pitch);
    for (int x = 0; x < surface->w; ++x) {
      const Uint32 p = row[x];
      row[x] = (p & 0xff000000u) | (((p >> 16) & 255) * r / 255) << 16 | (((p >> 8) & 255) * g / 255) << 8 |
               (p & 255) * b / 255;
    }
  }
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

SpriteTextures::~SpriteTextures() {
  for (auto& [path, source] : sources_)
    for (auto& [side, size] : source.sizes) Free(size);
  if (dot_) SDL_DestroyTexture(dot_);
  for (SDL_Texture* dot : dots_)
    if (dot) SDL_DestroyTexture(dot);
  if (dotSurface_) SDL_FreeSurface(dotSurface_);
}

void SpriteTextures::Free(const Size& size) {
  if (size.raster.texture) SDL_DestroyTexture(size.raster.texture);
  if (size.whiteRaster.texture) SDL_DestroyTexture(size.whiteRaster.texture);
  for (auto& [key, raster] : size.fitted) SDL_DestroyTexture(raster.texture);
  if (size.upright) SDL_FreeSurface(size.upright);
}

int SpriteTextures::LadderSize(float pixels) {
  if (!(pixels > 1)) return 1;
  const float step = std::ceil(4 * std::log2(pixels) - 1e-4f);
  return std::min(static_cast<int>(std::ceil(std::exp2(step / 4) - 1e-3f)), kLargestRaster);
}

SpriteTextures::Size* SpriteTextures::SizeOf(const Sprite& sprite, float pixelsPerUnit) {
  auto [it, added] = sources_.try_emplace(sprite.path());
  Source& source = it->second;
  if (added) {
    source.svg = ReadFile(sprite.path());
    if (source.svg.empty()) Log::Write("Sprite " + sprite.name() + ": cannot read " + sprite.path());
  }
  if (source.svg.empty()) return nullptr;

  const int longSide = LadderSize(std::max(sprite.size().x, sprite.size().y) * pixelsPerUnit);
  if (!source.sizes.contains(longSide)) {
    // An effect that grows or shrinks as it plays would want a new raster every few frames: it
    // is drawn from its kept one while that is within a third larger or half smaller.
    for (auto& [side, kept] : source.sizes)
      if (kept.pinned && side * 4 >= longSide * 3 && side <= longSide * 2) return &kept;
  }
  Size& size = source.sizes[longSide];
  if (!size.upright) {
    const bool wide = sprite.size().x >= sprite.size().y;
#ifdef __EMSCRIPTEN__
    // The page's data folder is written back to the browser's storage after every save: no place
    // for megabytes of rasters.
    size.upright = Rasterise(source.svg, longSide, wide);
#else
    size.upright = cache_.Load(sprite.path(), source.svg, longSide, wide);
    if (!size.upright) {
      size.upright = Rasterise(source.svg, longSide, wide);
      if (size.upright) cache_.Store(sprite.path(), source.svg, longSide, wide, size.upright);
    }
#endif
    if (!size.upright) {
      Log::Write("Sprite " + sprite.name() + ": cannot rasterise " + sprite.path() + ": " + SDL_GetError());
      source.svg.clear();
      source.sizes.erase(longSide);
      return nullptr;
    }
    if (source.sizes.size() == 1) source.solid = OneOpaqueColour(size.upright);
  }
  return &size;
}

SDL_Texture* SpriteTextures::Get(const Sprite& sprite, float pixelsPerUnit, bool white) {
  Size* size = SizeOf(sprite, pixelsPerUnit);
  if (!size) return nullptr;
  Raster& raster = white ? size->whiteRaster : size->raster;
  if (!raster.texture) {
    if (white) {
      SDL_Surface* silhouette = Silhouette(size->upright);
      raster.texture = silhouette ? Upload(silhouette) : nullptr;
      if (silhouette) SDL_FreeSurface(silhouette);
    } else {
      raster.texture = Upload(size->upright);
    }
  }
  raster.lastUsed = frame_;
  return raster.texture;
}

uint64_t SpriteTextures::FittedKey(int width, int height, int turnStep, int flip, bool white, Uint32 tint) {
  // Sides of 1 to 4096 in 12 bits each.
  return static_cast<uint64_t>(width - 1) << 52 | static_cast<uint64_t>(height - 1) << 40 |
         static_cast<uint64_t>(tint & 0xffffff) << 16 | static_cast<uint64_t>(white) << 9 |
         static_cast<uint64_t>(turnStep) << 2 | static_cast<uint64_t>(flip);
}

SDL_Texture* SpriteTextures::GetFitted(const Sprite& sprite, float width, float height, int turnStep, int flip,
                                       bool white, const Spans** spans, Uint32 tint) {
  const int w = std::clamp(static_cast<int>(std::lround(width)), 1, kLargestRaster);
  const int h = std::clamp(static_cast<int>(std::lround(height)), 1, kLargestRaster);
  turnStep = ((turnStep % kTurnSteps) + kTurnSteps) % kTurnSteps;
  Size* size = SizeOf(sprite, std::max(static_cast<float>(w) / sprite.size().x, static_cast<float>(h) / sprite.size().y));
  if (!size) return nullptr;
  const uint64_t key = FittedKey(w, h, turnStep, flip, white, tint);
  Raster& raster = size->fitted[key];
  if (!raster.texture) {
    const float degrees = 360.0f * static_cast<float>(turnStep) / kTurnSteps;
    if (turnStep != 0 && size->contentRadius < 0) size->contentRadius = ContentRadius(size->upright);
    SDL_Surface* copy = TurnedSurface(size->upright, static_cast<float>(w), static_cast<float>(h), degrees,
                                      flip & SDL_FLIP_HORIZONTAL, flip & SDL_FLIP_VERTICAL, size->contentRadius);
    if (copy && white) {
      SDL_Surface* silhouette = Silhouette(copy);
      SDL_FreeSurface(copy);
      copy = silhouette;
    }
    if (copy && (tint & 0xffffff) != 0xffffff) Multiply(copy, tint);
    raster.texture = copy ? Upload(copy) : nullptr;
    if (copy) {
      raster.spans = SpansOf(copy);
      SDL_FreeSurface(copy);
    }
    if (!raster.texture) {
      size->fitted.erase(key);
      return nullptr;
    }
    const size_t bytes = BytesOf(raster.texture);
    fittedBytes_ += bytes;
    if (bytes >= kLargeCopyBytes) largeBytes_ += bytes;
  }
  raster.lastUsed = frame_;
  if (spans) *spans = &raster.spans;
  return raster.texture;
}

void SpriteTextures::Blit(SDL_Renderer* renderer, SDL_Texture* texture, const Spans& spans, int x, int y) {
  int w = 0, h = 0;
  SDL_QueryTexture(texture, nullptr, nullptr, &w, &h);
  if (spans.empty()) {
    const SDL_Rect to{x, y, w, h};
    SDL_RenderCopy(renderer, texture, nullptr, &to);
    return;
  }
  Uint8 alpha = 255;
  SDL_GetTextureAlphaMod(texture, &alpha);
  for (const Span& span : spans) {
    // An opaque part drawn at full strength covers what lies below: a copy, not a blend.
    SDL_SetTextureBlendMode(texture, span.opaque && alpha == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    const SDL_Rect to{x + span.rect.x, y + span.rect.y, span.rect.w, span.rect.h};
    SDL_RenderCopy(renderer, texture, &span.rect, &to);
  }
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
}

void SpriteTextures::Pin(const Sprite& sprite, float pixelsPerUnit) {
  if (Size* size = SizeOf(sprite, pixelsPerUnit)) size->pinned = true;
}

void SpriteTextures::PinFitted(const Sprite& sprite, float width, float height) {
  if (!GetFitted(sprite, width, height, 0, SDL_FLIP_NONE)) return;
  const int w = std::clamp(static_cast<int>(std::lround(width)), 1, kLargestRaster);
  const int h = std::clamp(static_cast<int>(std::lround(height)), 1, kLargestRaster);
  Size* size = SizeOf(sprite, std::max(static_cast<float>(w) / sprite.size().x, static_cast<float>(h) / sprite.size().y));
  size->pinned = true;
  Raster& copy = size->fitted[FittedKey(w, h, 0, SDL_FLIP_NONE, false)];
  // A kept copy is no longer one of the large ones that come and go.
  if (const size_t bytes = BytesOf(copy.texture); !copy.pinned && bytes >= kLargeCopyBytes) largeBytes_ -= bytes;
  copy.pinned = true;
}

std::optional<SDL_Color> SpriteTextures::SolidColour(const Sprite& sprite) const {
  const auto it = sources_.find(sprite.path());
  return it == sources_.end() ? std::nullopt : it->second.solid;
}

SDL_Texture* SpriteTextures::Dot() {
  if (!dot_ && !dotSurface_) {
    dotSurface_ = Rasterise(R"(<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64">)"
                            R"(<circle cx="32" cy="32" r="31" fill="#ffffff"/></svg>)",
                            64, true);
    if (dotSurface_) dot_ = Upload(dotSurface_);
  }
  return dot_;
}

SDL_Texture* SpriteTextures::Dot(int side) {
  side = std::clamp(side, 1, kLargestDot);
  if (!Dot()) return nullptr;
  if (dots_.empty()) dots_.assign(kLargestDot + 1, nullptr);
  SDL_Texture*& dot = dots_[side];
  if (!dot) {
    const float pixels = static_cast<float>(side);
    SDL_Surface* copy = TurnedSurface(dotSurface_, pixels, pixels, 0, false, false);
    dot = copy ? Upload(copy) : nullptr;
    if (copy) SDL_FreeSurface(copy);
  }
  return dot;
}

SDL_Surface* SpriteTextures::Rasterise(const std::string& svg, int longSide, bool wide) {
  SDL_RWops* in = SDL_RWFromConstMem(svg.data(), static_cast<int>(svg.size()));
  SDL_Surface* surface = IMG_LoadSizedSVG_RW(in, wide ? longSide : 0, wide ? 0 : longSide);
  SDL_RWclose(in);
  if (!surface) return nullptr;
  // The frame's own pixel format: turned copies are made in it and blits need no conversion.
  SDL_Surface* argb = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(surface);
  return argb;
}

SDL_Texture* SpriteTextures::Upload(SDL_Surface* surface) {
  SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, surface);
  if (!texture) return nullptr;
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
  return texture;
}

void SpriteTextures::EndFrame() {
  const bool crowded = fittedBytes_ > kMostFittedBytes, largeCrowded = largeBytes_ > kMostLargeBytes;
  ++frame_;
  if (frame_ % kSweepEveryFrames != 0 && !crowded && !largeCrowded) return;
  auto stale = [this](const Raster& r, long after) { return frame_ - r.lastUsed >= after; };
  for (auto& [path, source] : sources_) {
    for (auto& [side, size] : source.sizes) {
      std::erase_if(size.fitted, [&](auto& entry) {
        if (entry.second.pinned) return false;
        const size_t bytes = BytesOf(entry.second.texture);
        const bool large = bytes >= kLargeCopyBytes;
        if (!stale(entry.second, crowded || (large && largeCrowded) ? 2 : kForgetAfterFrames)) return false;
        fittedBytes_ -= bytes;
        if (large) largeBytes_ -= bytes;
        SDL_DestroyTexture(entry.second.texture);
        return true;
      });
      for (Raster* r : {&size.raster, &size.whiteRaster}) {
        if (r->texture && stale(*r, kForgetAfterFrames)) {
          SDL_DestroyTexture(r->texture);
          *r = {};
        }
      }
    }
    std::erase_if(source.sizes, [](auto& entry) {
      if (entry.second.pinned || entry.second.raster.texture || entry.second.whiteRaster.texture ||
          !entry.second.fitted.empty())
        return false;
      Free(entry.second);
      return true;
    });
  }
}

}  // namespace qv
