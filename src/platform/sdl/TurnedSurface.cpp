#include "platform/sdl/TurnedSurface.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/core/Math.h"

namespace qv {
namespace {

// Where each output column (or row) samples the picture when nothing is turned: the two source
// pixels it blends and their weights out of kWeightOne. A pixel outside the picture is clear, so it
// gets no weight (its index is clamped only to stay readable).
constexpr uint32_t kWeightOne = 128;
constexpr uint32_t kFullWeight = kWeightOne * kWeightOne;
struct Tap {
  int first = 0, second = 0;
  uint32_t firstWeight = 0, secondWeight = 0;
};

std::vector<Tap> Taps(int outSize, float stretched, int sourceSize, bool flip) {
  std::vector<Tap> taps(static_cast<size_t>(outSize));
  const float toSource = static_cast<float>(sourceSize) / stretched, centre = 0.5f * static_cast<float>(outSize);
  auto inside = [sourceSize](int i) { return i >= 0 && i < sourceSize; };
  for (int i = 0; i < outSize; ++i) {
    float d = static_cast<float>(i) + 0.5f - centre;
    if (flip) d = -d;
    const float at = (d + 0.5f * stretched) * toSource - 0.5f;
    const int first = static_cast<int>(std::floor(at));
    const auto weight = static_cast<uint32_t>(std::lround((at - static_cast<float>(first)) * kWeightOne));
    taps[static_cast<size_t>(i)] = {std::clamp(first, 0, sourceSize - 1), std::clamp(first + 1, 0, sourceSize - 1),
                                    inside(first) ? kWeightOne - weight : 0, inside(first + 1) ? weight : 0};
  }
  return taps;
}

// Below this much coverage (1/512) a pixel is left clear.
constexpr uint32_t kClear = kFullWeight * 255 / 512;
constexpr uint32_t kOpaque = kFullWeight * 255;

// Four source pixels blended by weights that add up to kFullWeight (less at the picture's edge,
// where the rest lies outside it), in premultiplied alpha, back to a plain ARGB pixel.
inline uint32_t Blend(const uint32_t (&p)[4], const uint32_t (&k)[4]) {
  // Inside a clear area or one of a single colour (most of most sprites) the blend is that pixel.
  if (p[0] == p[1] && p[0] == p[2] && p[0] == p[3] && k[0] + k[1] + k[2] + k[3] == kFullWeight)
    return (p[0] >> 24) == 0 ? 0 : p[0];
  uint32_t a = 0, r = 0, g = 0, b = 0;  // r, g, b premultiplied by alpha
  for (int i = 0; i < 4; ++i) {
    const uint32_t ka = k[i] * (p[i] >> 24);
    a += ka, r += ka * ((p[i] >> 16) & 255), g += ka * ((p[i] >> 8) & 255), b += ka * (p[i] & 255);
  }
  if (a <= kClear) return 0;
  if (a == kOpaque) {  // most pixels of most sprites: a division by a constant, which is cheap
    return 255u << 24 | (r + kOpaque / 2) / kOpaque << 16 | (g + kOpaque / 2) / kOpaque << 8 |
           (b + kOpaque / 2) / kOpaque;
  }
  // One float reciprocal instead of three integer divisions (the pixels of a glow are all here).
  const float inverse = 1.0f / static_cast<float>(a);
  auto channel = [inverse](uint32_t v) {
    return std::min<uint32_t>(static_cast<uint32_t>(static_cast<float>(v) * inverse + 0.5f), 255);
  };
  return ((a + kFullWeight / 2) / kFullWeight) << 24 | channel(r) << 16 | channel(g) << 8 | channel(b);
}

const uint32_t* Row(const SDL_Surface* s, int y) {
  return reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch);
}
uint32_t* Row(SDL_Surface* s, int y) {
  return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch);
}

// The unturned case, which is most sprites and every background: per-column and per-row tables.
void Stretch(const SDL_Surface* upright, SDL_Surface* out, float width, float height, bool flipX, bool flipY) {
  const std::vector<Tap> columns = Taps(out->w, width, upright->w, flipX), rows = Taps(out->h, height, upright->h, flipY);
  for (int y = 0; y < out->h; ++y) {
    uint32_t* row = Row(out, y);
    const Tap ty = rows[static_cast<size_t>(y)];
    const uint32_t* above = Row(upright, ty.first);
    const uint32_t* below = Row(upright, ty.second);
    for (int x = 0; x < out->w; ++x) {
      const Tap tx = columns[static_cast<size_t>(x)];
      row[x] = Blend({above[tx.first], above[tx.second], below[tx.first], below[tx.second]},
                     {tx.firstWeight * ty.firstWeight, tx.secondWeight * ty.firstWeight,
                      tx.firstWeight * ty.secondWeight, tx.secondWeight * ty.secondWeight});
    }
  }
}

// The picture inside a clear border kPad pixels wide, so that samples at and just past its edges
// read clear pixels instead of testing bounds.
constexpr int kPad = 2;
struct Padded {
  explicit Padded(const SDL_Surface* s) : stride(s->w + 2 * kPad), pixels(static_cast<size_t>(stride * (s->h + 2 * kPad))) {
    for (int y = 0; y < s->h; ++y) std::copy_n(Row(s, y), s->w, &pixels[static_cast<size_t>((y + kPad) * stride + kPad)]);
  }
  // The pixel at (x, y) of the picture, for x and y from -kPad.
  const uint32_t* At(int x, int y) const { return &pixels[static_cast<size_t>((y + kPad) * stride + x + kPad)]; }
  int stride;
  std::vector<uint32_t> pixels;
};

// Narrows [lo, hi) to the x for which from + x * step lies strictly between `least` and `most`.
void Within(float from, float step, float least, float most, float& lo, float& hi) {
  if (std::fabs(step) < 1e-6f) {
    if (!(from > least && from < most)) hi = lo;
    return;
  }
  float a = (least - from) / step, b = (most - from) / step;
  if (step < 0) std::swap(a, b);
  lo = std::max(lo, a);
  hi = std::min(hi, b);
}

// The turned case: each output row walks the picture along a straight line in fixed point, only
// over the part of the row whose samples touch the picture; the rest is clear.
void Turn(const SDL_Surface* upright, SDL_Surface* out, float w, float h, float c, float s, bool flipX, bool flipY) {
  const Padded source(upright);
  const float toSourceX = static_cast<float>(upright->w) / w, toSourceY = static_cast<float>(upright->h) / h;
  const float outCx = 0.5f * static_cast<float>(out->w), outCy = 0.5f * static_cast<float>(out->h);
  // An output pixel centre turned back (y runs down), mirrored, then from the stretched size to the
  // picture's; along a row the source point moves by (stepX, stepY) per pixel.
  const float mirrorX = flipX ? -1.0f : 1.0f, mirrorY = flipY ? -1.0f : 1.0f;
  const float stepX = mirrorX * c * toSourceX, stepY = mirrorY * s * toSourceY;
  constexpr float kFixed = 65536;  // 16.16
  const auto fixedStepX = static_cast<int32_t>(std::lround(stepX * kFixed));
  const auto fixedStepY = static_cast<int32_t>(std::lround(stepY * kFixed));
  for (int y = 0; y < out->h; ++y) {
    uint32_t* row = Row(out, y);
    const float dx = 0.5f - outCx, dy = static_cast<float>(y) + 0.5f - outCy;
    const float startX = (mirrorX * (c * dx - s * dy) + 0.5f * w) * toSourceX - 0.5f;
    const float startY = (mirrorY * (s * dx + c * dy) + 0.5f * h) * toSourceY - 0.5f;
    // A sample one pixel or more outside the picture blends only clear pixels.
    float lo = 0, hi = static_cast<float>(out->w);
    Within(startX, stepX, -1, static_cast<float>(upright->w), lo, hi);
    Within(startY, stepY, -1, static_cast<float>(upright->h), lo, hi);
    const int first = std::clamp(static_cast<int>(std::ceil(lo)), 0, out->w);
    const int end = std::clamp(static_cast<int>(std::ceil(hi)), first, out->w);
    std::fill(row, row + first, 0u);
    std::fill(row + end, row + out->w, 0u);
    auto u = static_cast<int32_t>(std::lround((startX + static_cast<float>(first) * stepX) * kFixed));
    auto v = static_cast<int32_t>(std::lround((startY + static_cast<float>(first) * stepY) * kFixed));
    for (int x = first; x < end; ++x, u += fixedStepX, v += fixedStepY) {
      // The sample in 1/kWeightOne of a pixel, rounded: its first pixel and the second's weight.
      const int32_t su = (u + 256) >> 9, sv = (v + 256) >> 9;
      const uint32_t* p = source.At(su >> 7, sv >> 7);
      const uint32_t p00 = p[0], p01 = p[1], p10 = p[source.stride], p11 = p[source.stride + 1];
      if (((p00 | p01 | p10 | p11) >> 24) == 0) {  // clear around: the gaps of rays and glows
        row[x] = 0;
        continue;
      }
      const auto wx = static_cast<uint32_t>(su & 127), wy = static_cast<uint32_t>(sv & 127);
      row[x] = Blend({p00, p01, p10, p11}, {(kWeightOne - wx) * (kWeightOne - wy), wx * (kWeightOne - wy),
                                            (kWeightOne - wx) * wy, wx * wy});
    }
  }
}

}  // namespace

float ContentRadius(const SDL_Surface* picture) {
  const float cx = 0.5f * static_cast<float>(picture->w), cy = 0.5f * static_cast<float>(picture->h);
  float farthest = 0;  // squared
  for (int y = 0; y < picture->h; ++y) {
    const uint32_t* row = Row(picture, y);
    // The farthest pixel of a row is its first or its last visible one.
    int first = 0, last = picture->w - 1;
    while (first <= last && (row[first] >> 24) == 0) ++first;
    while (last > first && (row[last] >> 24) == 0) --last;
    if (first > last) continue;
    const float dx = std::max(cx - static_cast<float>(first), static_cast<float>(last + 1) - cx);
    const float dy = std::max(std::fabs(static_cast<float>(y) - cy), std::fabs(static_cast<float>(y + 1) - cy));
    farthest = std::max(farthest, dx * dx + dy * dy);
  }
  return std::sqrt(farthest);
}

SDL_Surface* TurnedSurface(const SDL_Surface* upright, float width, float height, float degrees, bool flipX,
                           bool flipY, float contentRadius) {
  const float angle = degrees * Mathf::Deg2Rad;
  const float c = std::cos(angle), s = std::sin(angle);
  const float w = width, h = height;
  int outW = std::max(1, static_cast<int>(std::ceil(std::fabs(w * c) + std::fabs(h * s) - 1e-3f)));
  int outH = std::max(1, static_cast<int>(std::ceil(std::fabs(w * s) + std::fabs(h * c) - 1e-3f)));
  if (degrees != 0) {
    // Whatever the turn, what shows lies within the content's circle (one source pixel more for the
    // blend's reach); the canvas need not be larger, which saves both turning and blitting.
    const float scale = std::max(w / static_cast<float>(upright->w), h / static_cast<float>(upright->h));
    const float side = 2 * (contentRadius + 1) * scale;
    // Each side keeps its parity, so the centre stays on the same pixel grid.
    auto narrowed = [side](int n) {
      return side < static_cast<float>(n) ? n - 2 * static_cast<int>((static_cast<float>(n) - side) / 2) : n;
    };
    outW = narrowed(outW);
    outH = narrowed(outH);
  }
  SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, outW, outH, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!out) return nullptr;
  if (degrees == 0) {
    Stretch(upright, out, width, height, flipX, flipY);
    return out;
  }

  Turn(upright, out, width, height, c, s, flipX, flipY);
  return out;
}

}  // namespace qv
