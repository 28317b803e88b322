#include "platform/sdl/TurnedSurface.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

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
