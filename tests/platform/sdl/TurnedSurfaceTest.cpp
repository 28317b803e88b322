// The unturned copies take a faster integer path than turned ones; both must show the same picture.
// A full turn goes through the general path with the same geometry, so the two are compared.

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdint>
#include <cstdlib>

#include "platform/sdl/TurnedSurface.h"

using namespace qv;

namespace {

// Stripes of colour under a ramp of coverage, with a clear border or opaque up to the edges: edges,
// blends and clear pixels.
SDL_Surface* Picture(int w, int h, bool clearBorder = true) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  for (int y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch);
    for (int x = 0; x < w; ++x) {
      const bool border = x == 0 || y == 0 || x == w - 1 || y == h - 1;
      const uint32_t a = !clearBorder ? 255 : border ? 0 : 40 + 215 * static_cast<uint32_t>(x) / static_cast<uint32_t>(w);
      const uint32_t r = (x / 3) % 2 ? 250 : 10, g = static_cast<uint32_t>(255 * y / h), b = (x + y) % 5 * 60;
      row[x] = a << 24 | r << 16 | g << 8 | b;
    }
  }
  return s;
}

uint32_t At(const SDL_Surface* s, int x, int y) {
  return reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch)[x];
}

int ChannelGap(uint32_t p, uint32_t q) {
  int gap = 0;
  for (int shift : {24, 16, 8, 0})
    gap = std::max(gap, std::abs(static_cast<int>((p >> shift) & 255) - static_cast<int>((q >> shift) & 255)));
  return gap;
}

struct Case {
  int sourceW, sourceH;
  float width, height;
  bool flipX, flipY;
  bool clearBorder = true;
};

class UnturnedCopy : public testing::TestWithParam<Case> {};

TEST_P(UnturnedCopy, MatchesTheGeneralPathWithinRounding) {
  const Case c = GetParam();
  SDL_Surface* source = Picture(c.sourceW, c.sourceH, c.clearBorder);
  SDL_Surface* fast = TurnedSurface(source, c.width, c.height, 0, c.flipX, c.flipY);
  SDL_Surface* general = TurnedSurface(source, c.width, c.height, 360, c.flipX, c.flipY);
  ASSERT_NE(fast, nullptr);
  ASSERT_NE(general, nullptr);
  ASSERT_EQ(fast->w, general->w);
  ASSERT_EQ(fast->h, general->h);
  int worst = 0, clearOnlyInOne = 0;
  for (int y = 0; y < fast->h; ++y)
    for (int x = 0; x < fast->w; ++x) {
      const uint32_t p = At(fast, x, y), q = At(general, x, y);
      // A pixel at the edge of coverage may fall either side of the clear threshold.
      if ((p == 0) != (q == 0) && std::max(p >> 24, q >> 24) <= 1) {
        ++clearOnlyInOne;
        continue;
      }
      worst = std::max(worst, ChannelGap(p, q));
    }
  EXPECT_LE(worst, 3);
  EXPECT_LE(clearOnlyInOne, fast->w);
  SDL_FreeSurface(general);
  SDL_FreeSurface(fast);
  SDL_FreeSurface(source);
}

INSTANTIATE_TEST_SUITE_P(Sizes, UnturnedCopy,
                         testing::Values(Case{40, 30, 40, 30, false, false},    // same size
                                         Case{64, 48, 23.4f, 17.2f, false, false},  // shrunk, fractional
                                         Case{20, 36, 57, 90, false, false},    // enlarged, stretched
                                         Case{33, 21, 50, 40, true, false},     // mirrored sideways
                                         Case{33, 21, 29, 44, false, true},     // upside down
                                         Case{16, 16, 35, 35, true, true},
                                         Case{30, 20, 47, 31, false, false, false}));  // opaque to its edges

TEST(TurnedCopy, AQuarterTurnPutsEachPixelWhereTheTurnTakesIt) {
  SDL_Surface* source = Picture(30, 18);
  SDL_Surface* upright = TurnedSurface(source, 30, 18, 0, false, false);
  SDL_Surface* turned = TurnedSurface(source, 30, 18, 90, false, false, ContentRadius(source));
  ASSERT_EQ(turned->w, 18);
  ASSERT_EQ(turned->h, 30);
  int worst = 0;
  // Counter-clockwise on the screen: the right edge comes to the top.
  for (int y = 0; y < turned->h; ++y)
    for (int x = 0; x < turned->w; ++x) worst = std::max(worst, ChannelGap(At(turned, x, y), At(upright, 29 - y, x)));
  EXPECT_LE(worst, 3);
  SDL_FreeSurface(turned);
  SDL_FreeSurface(upright);
  SDL_FreeSurface(source);
}

TEST(TurnedCopy, ACanvasIsNoLargerThanTheCircleOfWhatShows) {
  // A dot of 4 pixels at the centre of a clear 40 x 40 picture: turned by 45 degrees, the
  // rectangle's canvas would be 57 pixels wide; what shows fits in a few.
  SDL_Surface* source = SDL_CreateRGBSurfaceWithFormat(0, 40, 40, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_FillRect(source, nullptr, 0);
  const SDL_Rect dot{18, 18, 4, 4};
  SDL_FillRect(source, &dot, 0xff20c040u);
  EXPECT_NEAR(ContentRadius(source), 2.83f, 0.01f);
  SDL_Surface* turned = TurnedSurface(source, 40, 40, 45, false, false, ContentRadius(source));
  EXPECT_LE(turned->w, 9);
  EXPECT_EQ(turned->w, turned->h);
  EXPECT_EQ(At(turned, turned->w / 2, turned->h / 2), 0xff20c040u) << "the dot stays at the centre";
  SDL_FreeSurface(turned);
  SDL_FreeSurface(source);
}

}  // namespace
