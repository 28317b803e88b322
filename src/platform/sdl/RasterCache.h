#pragma once

#include <cstdint>
#include <string>

#include <SDL.h>

namespace qv {

// Sprite rasters kept as files, so that a later start of the game skips rasterising the SVG files
// (the two full-screen backgrounds alone took most of a start). An entry is named after the
// sprite's file and the raster's size and holds a hash of the SVG text it was made from and the
// cache's and SDL_image's versions; it is used only when whole and made from the same text at the
// same size by the same versions, and anything else is rasterised again and written over. Entries are written
// under an exclusive temporary name and renamed into place, so a crash never leaves half a one.
class RasterCache {
 public:
  // Raised whenever what a raster looks like for the same SVG text and SDL_image changes (how it
  // is converted, this file's layout).
  static constexpr uint32_t kVersion = 1;

  // By default the "raster-cache" folder of the game's data folder.
  RasterCache();
  explicit RasterCache(std::string folder);

  // The raster of `svg` (the file at `path`) with its larger side `longSide` pixels (`wide`: that
  // side is the width), ARGB8888; null when there is no sound entry (a damaged one is logged).
  SDL_Surface* Load(const std::string& path, const std::string& svg, int longSide, bool wide) const;
  // False when it cannot be written (logged); nothing half-written is left.
  bool Store(const std::string& path, const std::string& svg, int longSide, bool wide, const SDL_Surface* raster) const;
  std::string PathOf(const std::string& path, int longSide, bool wide) const;

 private:
  std::string folder_;
};

}  // namespace qv
