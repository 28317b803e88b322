#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/physics/WorldShape.h"

namespace qv {

class Collider2D;

// Finds the overlapping collider pairs of one physics step. Colliders are kept by layer and only
// layer pairs that touch are examined, so ten thousand eggs on a layer that ignores itself cost a
// pass over them, not a test of every egg against every egg. Within a layer pair, the side with
// fewer colliders is put in a uniform grid sized to its colliders and each collider of the other
// side looks up the cells it covers; a side of a handful is simply tested against every collider
// of the other. Within one layer, its own grid finds its pairs.
class PairFinder {
 public:
  static constexpr int kLayers = 32;

  struct Proxy {
    WorldShape shape;
    Collider2D* collider = nullptr;
    const void* body = nullptr;  // colliders of one body never touch each other
    uint64_t serial = 0;         // orders pairs: the order colliders came into the world
  };

  struct Pair {
    uint64_t first = 0, second = 0;  // the serials, first < second
    Collider2D* a = nullptr;         // the collider with serial `first`
    Collider2D* b = nullptr;
    bool told = false;   // for the physics world: both sides have been sent the enter
    bool ended = false;  // for the physics world: a side left the world since the step found it
    bool operator<(const Pair& o) const { return first != o.first ? first < o.first : second < o.second; }
    bool operator==(const Pair& o) const { return first == o.first && second == o.second; }
  };

  void Clear();
  // Returns the proxy's index in its layer's list, which stays its own until the next Clear.
  uint32_t Add(int layer, const Proxy& proxy);
  WorldShape& ShapeOf(int layer, uint32_t index) { return layers_[layer].proxies[index].shape; }
  // Appends each overlapping pair of colliders once; bit b of ignored[a] means layers a and b never
  // touch. The order of the pairs is left to the caller to settle.
  void Find(const std::array<uint32_t, kLayers>& ignored, std::vector<Pair>& out);
  // Sorts pairs by their serials, none above `maxSerial`, in time linear in their number (a step
  // with ten thousand bullets in contact sorts every frame); `scratch` is working room.
  static void Sort(std::vector<Pair>& pairs, std::vector<Pair>& scratch, uint64_t maxSerial);

 private:
  struct CellItem {
    int32_t x, y;
    uint32_t proxy;
  };
  // Cells hashed into buckets; a bucket's items are contiguous (a counting sort, so building it
  // allocates nothing once the vectors have grown).
  struct Grid {
    bool built = false;
    float perUnit = 1;  // cells per world unit
    uint32_t mask = 0;
    std::vector<uint32_t> start;  // first item of each bucket, and the end
    std::vector<CellItem> items;
    std::vector<CellItem> unsorted;
    std::vector<uint32_t> large;    // proxies spanning too many cells to list
    std::vector<uint8_t> isLarge;  // per proxy
  };
  struct Layer {
    std::vector<Proxy> proxies;
    Grid grid;
  };

  void Build(Layer& layer);
  void Within(Layer& layer, std::vector<Pair>& out);
  void Between(Layer& small, Layer& large, std::vector<Pair>& out);

  std::array<Layer, kLayers> layers_;
  uint32_t used_ = 0;  // bit per layer with proxies
};

}  // namespace qv
