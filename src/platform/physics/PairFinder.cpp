#include "platform/physics/PairFinder.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <utility>

namespace qv {

namespace {

using Proxy = PairFinder::Proxy;
using Pair = PairFinder::Pair;

// A collider spanning more cells than this is tested against every collider of the other side.
constexpr int64_t kMaxCells = 16;
// A side with at most this many colliders is tested against every collider of the other side.
constexpr size_t kFew = 8;
// Cell coordinates are clamped, so far-off objects share edge cells instead of overflowing.
constexpr float kCellLimit = 1 << 24;

int32_t CellOf(float v, float perUnit) {
  float c = std::floor(v * perUnit);
  if (!(c > -kCellLimit)) c = -kCellLimit;  // NaN as well
  if (c > kCellLimit) c = kCellLimit;
  return static_cast<int32_t>(c);
}

struct Cells {
  int32_t x0, y0, x1, y1;
  int64_t count() const { return (int64_t{x1} - x0 + 1) * (int64_t{y1} - y0 + 1); }
};

Cells CellsOf(const WorldShape& s, float perUnit) {
  return {CellOf(s.lower.x, perUnit), CellOf(s.lower.y, perUnit), CellOf(s.upper.x, perUnit),
          CellOf(s.upper.y, perUnit)};
}

uint32_t Hash(int32_t x, int32_t y) {
  const uint32_t h = static_cast<uint32_t>(x) * 0x9E3779B1u ^ static_cast<uint32_t>(y) * 0x85EBCA77u;
  return h ^ (h >> 16);
}

void Test(const Proxy& p, const Proxy& q, std::vector<Pair>& out) {
  if (p.body == q.body || !p.shape.BoundsOverlap(q.shape) || !p.shape.Overlaps(q.shape)) return;
  if (p.serial < q.serial) out.push_back({p.serial, q.serial, p.collider, q.collider});
  else out.push_back({q.serial, p.serial, q.collider, p.collider});
}

// Two colliders sharing several cells meet in each; only the cell holding the lower corner of
// their bounds' overlap reports them.
bool Reports(const Proxy& p, const Proxy& q, int32_t x, int32_t y, float perUnit) {
  return p.shape.BoundsOverlap(q.shape) && CellOf(std::max(p.shape.lower.x, q.shape.lower.x), perUnit) == x &&
         CellOf(std::max(p.shape.lower.y, q.shape.lower.y), perUnit) == y;
}

}  // namespace

void PairFinder::Clear() {
  for (uint32_t used = used_; used; used &= used - 1) {
    Layer& layer = layers_[std::countr_zero(used)];
    layer.proxies.clear();
    layer.grid.built = false;
  }
  used_ = 0;
}

uint32_t PairFinder::Add(int layer, const Proxy& proxy) {
  auto& proxies = layers_[layer].proxies;
  proxies.push_back(proxy);
  used_ |= 1u << layer;
  return static_cast<uint32_t>(proxies.size() - 1);
}

void PairFinder::Find(const std::array<uint32_t, kLayers>& ignored, std::vector<Pair>& out) {
  for (uint32_t as = used_; as; as &= as - 1) {
    const int a = std::countr_zero(as);
    for (uint32_t bs = used_ & ~((1u << a) - 1) & ~ignored[a]; bs; bs &= bs - 1) {
      const int b = std::countr_zero(bs);
      if (a == b) {
        Within(layers_[a], out);
      } else if (layers_[a].proxies.size() <= layers_[b].proxies.size()) {
        Between(layers_[a], layers_[b], out);
      } else {
        Between(layers_[b], layers_[a], out);
      }
    }
  }
}

void PairFinder::Sort(std::vector<Pair>& pairs, std::vector<Pair>& scratch, uint64_t maxSerial) {
  // Both serials packed in one key and sorted by its digits from the lowest up, each pass keeping
  // the order of the one before.
  const int bits = std::bit_width(maxSerial);
  if (pairs.size() < 256 || 2 * bits > 64) {
    std::sort(pairs.begin(), pairs.end());
    return;
  }
  constexpr int kDigitBits = 11;
  constexpr uint64_t kDigits = uint64_t{1} << kDigitBits;
  const auto key = [bits](const Pair& p) { return p.first << bits | p.second; };
  scratch.resize(pairs.size());
  std::array<uint32_t, kDigits> start;
  for (int shift = 0; shift < 2 * bits; shift += kDigitBits) {
    start.fill(0);
    for (const Pair& p : pairs) ++start[key(p) >> shift & (kDigits - 1)];
    if (start[key(pairs[0]) >> shift & (kDigits - 1)] == pairs.size()) continue;  // one digit for all
    uint32_t sum = 0;
    for (uint32_t& s : start) sum += std::exchange(s, sum);
    for (const Pair& p : pairs) scratch[start[key(p) >> shift & (kDigits - 1)]++] = p;
    pairs.swap(scratch);
  }
}

void PairFinder::Build(Layer& layer) {
  Grid& g = layer.grid;
  if (g.built) return;
  g.built = true;
  const std::vector<Proxy>& proxies = layer.proxies;

  // Cells twice the colliders' mean size: most colliders span one to four of them.
  double sum = 0;
  for (const Proxy& p : proxies) sum += std::max(p.shape.upper.x - p.shape.lower.x, p.shape.upper.y - p.shape.lower.y);
  const double cell = 2 * sum / static_cast<double>(proxies.size());
  g.perUnit = cell > 1e-3 && std::isfinite(cell) ? static_cast<float>(1 / cell) : 1000.0f;

  g.unsorted.clear();
  g.large.clear();
  g.isLarge.assign(proxies.size(), 0);
  for (uint32_t i = 0; i < proxies.size(); ++i) {
    const Cells c = CellsOf(proxies[i].shape, g.perUnit);
    if (c.count() > kMaxCells) {
      g.large.push_back(i);
      g.isLarge[i] = 1;
      continue;
    }
    for (int32_t y = c.y0; y <= c.y1; ++y)
      for (int32_t x = c.x0; x <= c.x1; ++x) g.unsorted.push_back({x, y, i});
  }

  const uint32_t buckets = std::bit_ceil(std::max<uint32_t>(16, static_cast<uint32_t>(2 * g.unsorted.size())));
  g.mask = buckets - 1;
  g.start.assign(buckets + 1, 0);
  for (const CellItem& item : g.unsorted) ++g.start[Hash(item.x, item.y) & g.mask];
  for (uint32_t b = 0; b < buckets; ++b) g.start[b + 1] += g.start[b];
  g.items.resize(g.unsorted.size());
  for (size_t i = g.unsorted.size(); i-- > 0;) {
    const CellItem& item = g.unsorted[i];
    g.items[--g.start[Hash(item.x, item.y) & g.mask]] = item;
  }
}

void PairFinder::Within(Layer& layer, std::vector<Pair>& out) {
  const std::vector<Proxy>& proxies = layer.proxies;
  if (proxies.size() <= 2 * kFew) {
    for (size_t i = 0; i < proxies.size(); ++i)
      for (size_t j = i + 1; j < proxies.size(); ++j) Test(proxies[i], proxies[j], out);
    return;
  }
  Build(layer);
  const Grid& g = layer.grid;
  for (uint32_t b = 0; b <= g.mask; ++b) {
    for (uint32_t i = g.start[b]; i < g.start[b + 1]; ++i) {
      const CellItem& u = g.items[i];
      for (uint32_t j = i + 1; j < g.start[b + 1]; ++j) {
        const CellItem& v = g.items[j];
        if (u.x != v.x || u.y != v.y) continue;
        const Proxy& p = proxies[u.proxy];
        const Proxy& q = proxies[v.proxy];
        if (Reports(p, q, u.x, u.y, g.perUnit)) Test(p, q, out);
      }
    }
  }
  for (uint32_t l : g.large) {
    for (uint32_t q = 0; q < proxies.size(); ++q) {
      if (q == l || (g.isLarge[q] && q < l)) continue;  // a pair of large ones is met from both sides
      Test(proxies[l], proxies[q], out);
    }
  }
}

// The smaller side goes in the grid, which then stays small enough to sit in the cache while the
// larger side streams past it.
void PairFinder::Between(Layer& small, Layer& large, std::vector<Pair>& out) {
  const std::vector<Proxy>& few = small.proxies;
  if (few.size() <= kFew) {
    for (const Proxy& q : large.proxies)
      for (const Proxy& p : few) Test(p, q, out);
    return;
  }
  Build(small);
  const Grid& g = small.grid;
  for (const Proxy& q : large.proxies) {
    const Cells c = CellsOf(q.shape, g.perUnit);
    if (c.count() > kMaxCells) {
      for (const Proxy& p : few) Test(p, q, out);
      continue;
    }
    for (int32_t y = c.y0; y <= c.y1; ++y) {
      for (int32_t x = c.x0; x <= c.x1; ++x) {
        const uint32_t b = Hash(x, y) & g.mask;
        for (uint32_t i = g.start[b]; i < g.start[b + 1]; ++i) {
          const CellItem& item = g.items[i];
          if (item.x != x || item.y != y) continue;
          const Proxy& p = few[item.proxy];
          if (Reports(p, q, x, y, g.perUnit)) Test(p, q, out);
        }
      }
    }
    for (uint32_t l : g.large) Test(few[l], q, out);
  }
}

}  // namespace qv
