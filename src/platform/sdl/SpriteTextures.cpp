#include "platform/sdl/SpriteTextures.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "platform/core/Log.h"
#include "platform/render/Sprite.h"

namespace qv {
namespace {

constexpr int kLargestRaster = 4096;
constexpr long kForgetAfterFrames = 300;
constexpr long kSweepEveryFrames = 60;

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
    for (auto& [size, raster] : source.rasters) SDL_DestroyTexture(raster.texture);
  if (dot_) SDL_DestroyTexture(dot_);
}

int SpriteTextures::LadderSize(float pixels) {
  if (!(pixels > 1)) return 1;
  const float step = std::ceil(4 * std::log2(pixels) - 1e-4f);
  return std::min(static_cast<int>(std::ceil(std::exp2(step / 4) - 1e-3f)), kLargestRaster);
}

SDL_Texture* SpriteTextures::Get(const Sprite& sprite, float pixelsPerUnit) {
  auto [it, added] = sources_.try_emplace(sprite.path());
  Source& source = it->second;
  if (added) {
    source.svg = ReadFile(sprite.path());
    if (source.svg.empty()) Log::Write("Sprite " + sprite.name() + ": cannot read " + sprite.path());
  }
  if (source.svg.empty()) return nullptr;

  const bool wide = sprite.size().x >= sprite.size().y;
  const int longSide = LadderSize(std::max(sprite.size().x, sprite.size().y) * pixelsPerUnit);
  Raster& raster = source.rasters[longSide];
  if (!raster.texture) {
    raster.texture = Rasterise(source.svg, longSide, wide);
    if (!raster.texture) {
      Log::Write("Sprite " + sprite.name() + ": cannot rasterise " + sprite.path() + ": " + SDL_GetError());
      source.svg.clear();
      source.rasters.erase(longSide);
      return nullptr;
    }
  }
  raster.lastUsed = frame_;
  return raster.texture;
}

SDL_Texture* SpriteTextures::Dot() {
  if (!dot_) {
    dot_ = Rasterise(R"(<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64">)"
                     R"(<circle cx="32" cy="32" r="31" fill="#ffffff"/></svg>)",
                     64, true);
  }
  return dot_;
}

SDL_Texture* SpriteTextures::Rasterise(const std::string& svg, int longSide, bool wide) {
  SDL_RWops* in = SDL_RWFromConstMem(svg.data(), static_cast<int>(svg.size()));
  SDL_Surface* surface = IMG_LoadSizedSVG_RW(in, wide ? longSide : 0, wide ? 0 : longSide);
  SDL_RWclose(in);
  if (!surface) return nullptr;
  SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, surface);
  SDL_FreeSurface(surface);
  if (!texture) return nullptr;
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
  return texture;
}

void SpriteTextures::EndFrame() {
  ++frame_;
  if (frame_ % kSweepEveryFrames != 0) return;
  for (auto& [path, source] : sources_) {
    std::erase_if(source.rasters, [this](auto& entry) {
      if (frame_ - entry.second.lastUsed < kForgetAfterFrames) return false;
      SDL_DestroyTexture(entry.second.texture);
      return true;
    });
  }
}

}  // namespace qv
