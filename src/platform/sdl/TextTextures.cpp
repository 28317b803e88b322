/*
 * Turns label texts into textures and keeps them in a map, so a text is rendered on its first
 * request and looked up after that. Each request stamps its entry with the current frame number,
 * which EndFrame advances and compares against when it sweeps. A returned pointer stays valid
 * while other texts are added, since map nodes do not move, but a sweep may end it.
 */
#include "platform/sdl/TextTextures.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include "platform/core/Log.h"

namespace qv {
namespace {

constexpr long kForgetAfterFrames = 120;
constexpr long kSweepEveryFrames = 30;
constexpr int kLargestSize = 1000;

int TtfAlign(TextTextures::Align align) {
  switch (align) {
    case TextTextures::Align::Left:
      return TTF_WRAPPED_ALIGN_LEFT;
    case TextTextures::Align::Center:
      return TTF_WRAPPED_ALIGN_CENTER;
    case TextTextures::Align::Right:
      return TTF_WRAPPED_ALIGN_RIGHT;
  }
  return TTF_WRAPPED_ALIGN_LEFT;
}

}  // namespace

TextTextures::TextTextures(SDL_Renderer* renderer) : renderer_(renderer) {
  // SDL_ttf counts its starts and stops.
  if (TTF_Init() != 0) {
    Log::Write(std::string("Text: SDL_ttf does not start: ") + TTF_GetError());
    return;
  }
  started_ = true;
  font_ = TTF_OpenFont(kFontPath, 32);
  if (!font_) Log::Write(std::string("Text: no font, labels are not drawn: ") + TTF_GetError());
}

// The textures belong to the renderer, so it must still exist here; the font has to close before
// SDL_ttf stops.
TextTextures::~TextTextures() {
  for (auto& [key, text] : texts_) SDL_DestroyTexture(text.texture);
  if (font_) TTF_CloseFont(font_);
  if (started_) TTF_Quit();
}

const TextTextures::Text* TextTextures::Get(const std::string& text, int pixelSize, int wrapPixels, Align align,
                                            SDL_Color color) {
  if (!font_ || text.empty() || pixelSize < 1 || pixelSize > kLargestSize) return nullptr;
  // Packed as 0xRRGGBB, so {255, 128, 0} gives 0xff8000; colours differing only in alpha share an
  // entry.
  const Uint32 rgb = Uint32{color.r} << 16 | Uint32{color.g} << 8 | color.b;
  auto [it, added] = texts_.try_emplace(Key{text, pixelSize, wrapPixels, align, rgb});
  Text& entry = it->second;
  entry.lastUsed = frame_;
  // A failed entry is stamped too, so it is tried again only after going unasked long enough to be
  // swept.
  if (!added) return entry.texture ? &entry : nullptr;

  TTF_SetFontSize(font_, pixelSize);
  TTF_SetFontWrappedAlign(font_, TtfAlign(align));
  SDL_Surface* surface =
      TTF_RenderUTF8_Blended_Wrapped(font_, text.c_str(), SDL_Color{color.r, color.g, color.b, 255},
                                     static_cast<Uint32>(wrapPixels));
  if (!surface) return nullptr;  // kept as a failed entry, so a bad text is not tried every frame
  entry.texture = SDL_CreateTextureFromSurface(renderer_, surface);
  entry.width = surface->w;
  entry.height = surface->h;
  SDL_FreeSurface(surface);
  if (!entry.texture) return nullptr;
  SDL_SetTextureBlendMode(entry.texture, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(entry.texture, SDL_ScaleModeLinear);
  return &entry;
}

void TextTextures::EndFrame() {
  ++frame_;
  if (frame_ % kSweepEveryFrames != 0) return;
  // With a sweep every 30 frames, an entry goes 120 to 149 frames after its last use.
  std::erase_if(texts_, [this](auto& entry) {
    if (frame_ - entry.second.lastUsed < kForgetAfterFrames) return false;
    if (entry.second.texture) SDL_DestroyTexture(entry.second.texture);
    return true;
  });
}

}  // namespace qv
