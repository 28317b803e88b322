// Sprite rasters kept in the data folder: used only when whole and made from the same file at the
// same size; a damaged entry is refused and made again, never trusted.

#include <gtest/gtest.h>
#include <unistd.h>

#include <SDL.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "platform/core/Log.h"
#include "platform/prefs/DataFolder.h"
#include "platform/render/Sprite.h"
#include "platform/sdl/RasterCache.h"
#include "platform/sdl/SpriteTextures.h"

using namespace qv;
namespace fs = std::filesystem;

namespace {

// The picture is 40 wide and 20 high, so its width is the longer side. The tests below ask for
// size 40 measured along that side.
const std::string kSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="20">)"
                         R"(<rect x="2" y="2" width="30" height="12" fill="#ff8000"/></svg>)";

// Fills a surface with values that change along both axes, so shifted or swapped rows show up.
// Larger values spill over: at x 39, 39 * 31 is 1209, which leaves 185 in green and puts 4 into
// red. The caller frees the surface.
SDL_Surface* Ramp(int w, int h) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch)[x] =
          static_cast<Uint32>(x * 7 + y) << 24 | static_cast<Uint32>(x * 31) << 8 | static_cast<Uint32>(y);
  return s;
}

// Compares row by row, because a row may be longer in memory than its pixels and the padding has
// no defined content. It expects four bytes a pixel in both surfaces.
bool SamePixels(const SDL_Surface* a, const SDL_Surface* b) {
  if (a->w != b->w || a->h != b->h) return false;
  for (int y = 0; y < a->h; ++y)
    if (std::memcmp(static_cast<const Uint8*>(a->pixels) + y * a->pitch,
                    static_cast<const Uint8*>(b->pixels) + y * b->pitch, static_cast<size_t>(a->w) * 4) != 0)
      return false;
  return true;
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteAll(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

class RasterCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A process number can be used again, so files from an earlier run may still be here.
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  const std::string folder_ = (fs::temp_directory_path() / ("raster-cache-" + std::to_string(::getpid()))).string();
  // Members are initialised in the order of declaration, so this has to stay below the folder it
  // is built from.
  const RasterCache cache_{folder_};
};

TEST_F(RasterCacheTest, AStoredRasterComesBackOnlyForTheSameFileTextAndSize) {
  SDL_Surface* raster = Ramp(40, 20);
  // The number is the wanted size, and the flag tells which side it measures. Both belong to the
  // entry's identity, along with the path and the SVG text.
  ASSERT_TRUE(cache_.Store("sprites/flag.svg", kSvg, 40, true, raster));

  SDL_Surface* back = cache_.Load("sprites/flag.svg", kSvg, 40, true);
  ASSERT_NE(back, nullptr);
  EXPECT_TRUE(SamePixels(back, raster));
  SDL_FreeSurface(back);

  // One added space is enough, so the comparison covers the text itself and not only the picture
  // it describes.
  EXPECT_EQ(cache_.Load("sprites/flag.svg", kSvg + " ", 40, true), nullptr) << "the file was edited";
  EXPECT_EQ(cache_.Load("sprites/flag.svg", kSvg, 48, true), nullptr) << "another size";
  EXPECT_EQ(cache_.Load("sprites/flag.svg", kSvg, 40, false), nullptr) << "sized by its other side";
  EXPECT_EQ(cache_.Load("other/pennant.svg", kSvg, 40, true), nullptr) << "another sprite";
  // Nothing is left beside the entry: it was written under a temporary name and renamed.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 1);
  SDL_FreeSurface(raster);
}

TEST_F(RasterCacheTest, ADamagedEntryIsRefusedAndSaysSo) {
  SDL_Surface* raster = Ramp(40, 20);
  const std::string entry = cache_.PathOf("flag.svg", 40, true);
  // Each function spoils a whole entry in one way. The changed pixel keeps the length and the
  // header intact, so only a check of the content can find it; the added tail leaves all the
  // original bytes in place, so the length has to be checked too.
  const std::function<void(std::string&)> damages[] = {
      [](std::string& b) { b.resize(b.size() / 2); },          // cut short
      [](std::string& b) { b.resize(10); },                     // header cut
      [](std::string& b) { b.clear(); },                        // empty
      [](std::string& b) { b[b.size() - 5] ^= 0x10; },          // a pixel changed
      [](std::string& b) { b += "tail"; },                      // bytes after the pixels
      [](std::string& b) { b[12] = '\x7f'; b[13] = '\x7f'; },   // width far too large
      [](std::string& b) { std::memset(b.data(), 0, 8); },      // not an entry at all
  };
  int i = 0;
  for (const auto& damage : damages) {
    SCOPED_TRACE(i++);
    // The previous round left a damaged entry under the same name, so this also shows that storing
    // replaces it.
    ASSERT_TRUE(cache_.Store("flag.svg", kSvg, 40, true, raster));
    std::string bytes = ReadAll(entry);
    damage(bytes);
    WriteAll(entry, bytes);
    LogCapture log;
    EXPECT_EQ(cache_.Load("flag.svg", kSvg, 40, true), nullptr);
    EXPECT_TRUE(log.Contains("damaged or out of date"));
  }
  SDL_FreeSurface(raster);
}

TEST_F(RasterCacheTest, TheGameRasterisesADamagedEntryAgainAndWritesItWhole) {
  const std::string svgPath = folder_ + "/flag.svg";
  WriteAll(svgPath, kSvg);
  // The size is given in units: at 100 pixels per unit, 0.4 by 0.2 is the 40 by 20 of the SVG.
  const Sprite sprite("flag", svgPath, {0.4f, 0.2f});
  // Has to come before the cache below is made, as that one is given no folder and uses the data
  // folder.
  SetDataFolder(folder_);
  SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target);
  ASSERT_NE(renderer, nullptr) << SDL_GetError();
  const RasterCache gameCache;  // the data folder's
  // The game rasterises at chosen steps and not at the exact size. The entry is therefore looked
  // up by the step for 40 pixels, which is 0.4 units at 100 pixels each.
  const int side = SpriteTextures::LadderSize(40);
  {
    // The block ends the life of this object and its textures. The second one starts with nothing
    // in memory, as after a restart, and has to turn to the stored entry.
    SpriteTextures first(renderer);
    ASSERT_NE(first.Get(sprite, 100), nullptr);
  }
  const std::string entry = gameCache.PathOf(svgPath, side, true);
  SDL_Surface* made = gameCache.Load(svgPath, kSvg, side, true);
  ASSERT_NE(made, nullptr) << "the first start stores its raster";

  std::string bytes = ReadAll(entry);
  // Cuts off the last 100 bytes, which is 25 pixels of four bytes.
  WriteAll(entry, bytes.substr(0, bytes.size() - 100));
  {
    SpriteTextures next(renderer);
    EXPECT_NE(next.Get(sprite, 100), nullptr);
  }
  SDL_Surface* remade = gameCache.Load(svgPath, kSvg, side, true);
  ASSERT_NE(remade, nullptr) << "the damaged entry is written again";
  // The new entry must equal the first one pixel by pixel, so the repair cannot have kept any of
  // the damage.
  EXPECT_TRUE(SamePixels(remade, made));

  SDL_FreeSurface(remade);
  SDL_FreeSurface(made);
  // The software renderer draws into the target surface, so it is destroyed before that surface is
  // freed.
  SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(target);
  SetDataFolder("");
}

}  // namespace
