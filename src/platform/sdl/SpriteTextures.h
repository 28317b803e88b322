#pragma once

#include <string>
#include <unordered_map>

struct SDL_Renderer;
struct SDL_Texture;

namespace qv {

class Sprite;

// Sprites rasterised from their SVG files, kept per sprite and pixel size. Sizes come from a short
// ladder (steps of a fourth of an octave), so a sprite drawn a little larger or smaller, or a
// window being resized, reuses a nearby raster instead of making a new one each frame; a size not
// drawn for a while is let go.
class SpriteTextures {
 public:
  explicit SpriteTextures(SDL_Renderer* renderer) : renderer_(renderer) {}
  ~SpriteTextures();
  SpriteTextures(const SpriteTextures&) = delete;
  SpriteTextures& operator=(const SpriteTextures&) = delete;

  // The sprite as a texture at least `pixelsPerUnit` pixels per world unit (its world size times
  // this is the size it is drawn at); null (logged once) when the file cannot be read.
  SDL_Texture* Get(const Sprite& sprite, float pixelsPerUnit);
  // A white disc, for particles without a sprite.
  SDL_Texture* Dot();

  // Called once per frame: forgets rasters that have not been drawn for a while.
  void EndFrame();

  // The larger side of the raster drawn for a wish of `pixels` (within 1..4096).
  static int LadderSize(float pixels);

 private:
  struct Raster {
    SDL_Texture* texture = nullptr;
    long lastUsed = 0;
  };
  struct Source {
    std::string svg;  // the file's text; empty when it could not be read
    std::unordered_map<int, Raster> rasters;  // by the larger side in pixels
  };

  SDL_Texture* Rasterise(const std::string& svg, int longSide, bool wide);

  SDL_Renderer* renderer_;
  std::unordered_map<std::string, Source> sources_;  // by file path
  SDL_Texture* dot_ = nullptr;
  long frame_ = 0;
};

}  // namespace qv
