#include "platform/sdl/TurnedSurface.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/core/Math.h"

namespace qv {
namespace {

struct Premultiplied {
  float a = 0, r = 0, g = 0, b = 0;
};

// Transparent pixels outside the picture.
Premultiplied Texel(const SDL_Surface* s, int x, int y) {
  if (x < 0 || y < 0 || x >= s->w || y >= s->h) return {};
  const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch);
  const uint32_t p = row[x];
  const float a = static_cast<float>(p >> 24) / 255.0f;
  return {a, a * static_cast<float>((p >> 16) & 255), a * static_cast<float>((p >> 8) & 255),
          a * static_cast<float>(p & 255)};
}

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

// The unturned case, which is most sprites and every background: the same blend as below in
// integers, from per-column and per-row tables, several times faster.
void Stretch(const SDL_Surface* upright, SDL_Surface* out, float width, float height, bool flipX, bool flipY) {
  const std::vector<Tap> columns = Taps(out->w, width, upright->w, flipX), rows = Taps(out->h, height, upright->h, flipY);
  auto sourceRow = [upright](int y) {
    return reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(upright->pixels) + y * upright->pitch);
  };
  // Below this much coverage (1/512) a pixel is left clear, as in the turned case.
  constexpr uint32_t kClear = kFullWeight * 255 / 512;
  constexpr uint32_t kOpaque = kFullWeight * 255;
  for (int y = 0; y < out->h; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(out->pixels) + y * out->pitch);
    const Tap ty = rows[static_cast<size_t>(y)];
    const uint32_t* above = sourceRow(ty.first);
    const uint32_t* below = sourceRow(ty.second);
    for (int x = 0; x < out->w; ++x) {
      const Tap tx = columns[static_cast<size_t>(x)];
      const uint32_t p[4] = {above[tx.first], above[tx.second], below[tx.first], below[tx.second]};
      const uint32_t k[4] = {tx.firstWeight * ty.firstWeight, tx.secondWeight * ty.firstWeight,
                             tx.firstWeight * ty.secondWeight, tx.secondWeight * ty.secondWeight};
      uint32_t a = 0, r = 0, g = 0, b = 0;  // r, g, b premultiplied by alpha
      for (int i = 0; i < 4; ++i) {
        const uint32_t ka = k[i] * (p[i] >> 24);
        a += ka, r += ka * ((p[i] >> 16) & 255), g += ka * ((p[i] >> 8) & 255), b += ka * (p[i] & 255);
      }
      if (a <= kClear) {
        row[x] = 0;
        continue;
      }
      if (a == kOpaque) {  // most pixels: a division by a constant, which is cheap
        row[x] = 255u << 24 | (r + kOpaque / 2) / kOpaque << 16 | (g + kOpaque / 2) / kOpaque << 8 |
                 (b + kOpaque / 2) / kOpaque;
        continue;
      }
      auto channel = [a](uint32_t v) { return std::min<uint32_t>((v + a / 2) / a, 255); };
      row[x] = ((a + kFullWeight / 2) / kFullWeight) << 24 | channel(r) << 16 | channel(g) << 8 | channel(b);
    }
  }
}

}  // namespace

SDL_Surface* TurnedSurface(const SDL_Surface* upright, float width, float height, float degrees, bool flipX,
                           bool flipY) {
  const float angle = degrees * Mathf::Deg2Rad;
  const float c = std::cos(angle), s = std::sin(angle);
  const float w = width, h = height;
  const int outW = std::max(1, static_cast<int>(std::ceil(std::fabs(w * c) + std::fabs(h * s) - 1e-3f)));
  const int outH = std::max(1, static_cast<int>(std::ceil(std::fabs(w * s) + std::fabs(h * c) - 1e-3f)));
  SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, outW, outH, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!out) return nullptr;
  if (degrees == 0) {
    Stretch(upright, out, width, height, flipX, flipY);
    return out;
  }

  // For each output pixel centre, the source pixel it shows: turned back (y runs down), mirrored,
  // then from the stretched size to the picture's.
  const float toSourceX = static_cast<float>(upright->w) / w, toSourceY = static_cast<float>(upright->h) / h;
  const float outCx = 0.5f * static_cast<float>(outW), outCy = 0.5f * static_cast<float>(outH);
  for (int y = 0; y < outH; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(out->pixels) + y * out->pitch);
    for (int x = 0; x < outW; ++x) {
      const float dx = static_cast<float>(x) + 0.5f - outCx, dy = static_cast<float>(y) + 0.5f - outCy;
      float sx = c * dx - s * dy, sy = s * dx + c * dy;
      if (flipX) sx = -sx;
      if (flipY) sy = -sy;
      sx = (sx + 0.5f * w) * toSourceX - 0.5f;
      sy = (sy + 0.5f * h) * toSourceY - 0.5f;
      const int x0 = static_cast<int>(std::floor(sx)), y0 = static_cast<int>(std::floor(sy));
      const float fx = sx - static_cast<float>(x0), fy = sy - static_cast<float>(y0);
      const Premultiplied t[4] = {Texel(upright, x0, y0), Texel(upright, x0 + 1, y0), Texel(upright, x0, y0 + 1),
                                  Texel(upright, x0 + 1, y0 + 1)};
      const float k[4] = {(1 - fx) * (1 - fy), fx * (1 - fy), (1 - fx) * fy, fx * fy};
      Premultiplied m;
      for (int i = 0; i < 4; ++i) {
        m.a += k[i] * t[i].a, m.r += k[i] * t[i].r, m.g += k[i] * t[i].g, m.b += k[i] * t[i].b;
      }
      if (m.a <= 1.0f / 512) {
        row[x] = 0;
        continue;
      }
      auto channel = [&](float v) { return static_cast<uint32_t>(std::clamp(std::lround(v / m.a), 0L, 255L)); };
      row[x] = static_cast<uint32_t>(std::lround(m.a * 255)) << 24 | channel(m.r) << 16 | channel(m.g) << 8 |
               channel(m.b);
    }
  }
  return out;
}

}  // namespace qv
