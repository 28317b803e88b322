#include "platform/sdl/RasterCache.h"

#include <SDL_image.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/core/Log.h"
#include "platform/prefs/CacheEntry.h"
#include "platform/prefs/DataFolder.h"
#include "platform/prefs/ReplaceFile.h"

namespace qv {
namespace {

// The SDL_image the game runs with: another one may draw the same SVG otherwise.
uint32_t Rasteriser() {
  const SDL_version* v = IMG_Linked_Version();
  return static_cast<uint32_t>(v->major) << 16 | static_cast<uint32_t>(v->minor) << 8 | v->patch;
}

// Written in the machine's own byte order: a file from a machine of the other order fails the
// magic number and is made again.
struct Header {
  uint32_t magic = 0x52535651;  // "QVSR"
  uint32_t version = RasterCache::kVersion;
  uint32_t rasteriser = Rasteriser();
  uint32_t width = 0;
  uint32_t height = 0;
  uint64_t svgHash = 0;
  uint64_t checksum = 0;  // of the pixels
};

// Only the sprite's own file name, made safe.
std::string FileStem(const std::string& path) { return CacheFileStem(std::filesystem::path(path).stem().string()); }

// The rows of an ARGB8888 surface one after another, without the pitch's padding.
std::string Pixels(const SDL_Surface* s) {
  const size_t rowBytes = static_cast<size_t>(s->w) * 4;
  std::string pixels(rowBytes * static_cast<size_t>(s->h), '\0');
  for (int y = 0; y < s->h; ++y)
    std::memcpy(&pixels[static_cast<size_t>(y) * rowBytes], static_cast<const Uint8*>(s->pixels) + y * s->pitch,
                rowBytes);
  return pixels;
}

}  // namespace

RasterCache::RasterCache() : RasterCache(DataFolder() + "raster-cache/") {}

RasterCache::RasterCache(std::string folder) : folder_(std::move(folder)) {
  if (!folder_.empty() && folder_.back() != '/') folder_ += '/';
}

std::string RasterCache::PathOf(const std::string& path, int longSide, bool wide) const {
  return folder_ + FileStem(path) + "." + std::to_string(longSide) + (wide ? "w" : "h") + ".argb";
}

SDL_Surface* RasterCache::Load(const std::string& path, const std::string& svg, int longSide, bool wide) const {
  // The rasteriser may round a side up by a pixel; a size far from the one asked for is damage.
  const std::string file = PathOf(path, longSide, wide);
  std::ifstream in(file, std::ios::binary);
  if (!in) return nullptr;
  Header header;
  const uint32_t side = static_cast<uint32_t>(longSide);
  const bool headerFits = in.read(reinterpret_cast<char*>(&header), sizeof header) && header.magic == Header{}.magic &&
                          header.version == kVersion && header.rasteriser == Rasteriser() &&
                          header.svgHash == CacheChecksum(svg.data(), svg.size()) &&
                          header.width >= 1 && header.height >= 1 && header.width <= 2 * side + 2 &&
                          header.height <= 2 * side + 2;
  if (headerFits) {
    SDL_Surface* raster = SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(header.width),
                                                         static_cast<int>(header.height), 32, SDL_PIXELFORMAT_ARGB8888);
    if (!raster) return nullptr;
    const size_t rowBytes = static_cast<size_t>(raster->w) * 4;
    std::vector<char> pixels(rowBytes * static_cast<size_t>(raster->h));
    if (in.read(pixels.data(), static_cast<std::streamsize>(pixels.size())) &&
        in.peek() == std::char_traits<char>::eof() && CacheChecksum(pixels.data(), pixels.size()) == header.checksum) {
      for (int y = 0; y < raster->h; ++y)
        std::memcpy(static_cast<Uint8*>(raster->pixels) + y * raster->pitch, &pixels[static_cast<size_t>(y) * rowBytes],
                    rowBytes);
      return raster;
    }
    SDL_FreeSurface(raster);
  }
  Log::Write("Raster cache: " + file + " is damaged or out of date; the sprite is rasterised again");
  return nullptr;
}

bool RasterCache::Store(const std::string& path, const std::string& svg, int longSide, bool wide,
                        const SDL_Surface* raster) const {
  Header header;
  header.width = static_cast<uint32_t>(raster->w);
  header.height = static_cast<uint32_t>(raster->h);
  header.svgHash = CacheChecksum(svg.data(), svg.size());
  const std::string pixels = Pixels(raster);
  header.checksum = CacheChecksum(pixels.data(), pixels.size());
  std::string entry(reinterpret_cast<const char*>(&header), sizeof header);
  entry += pixels;
  std::string error;
  if (!ReplaceFile(PathOf(path, longSide, wide), entry, error)) {
    Log::Write("Raster cache: " + error + "; the sprite will be rasterised again next time");
    return false;
  }
  return true;
}

}  // namespace qv
