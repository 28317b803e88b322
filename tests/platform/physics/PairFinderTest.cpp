/*
 * Checks shape overlap on hand-placed shapes, then holds the pair search and its sort against
 * slower reference answers. The search test builds one list of random proxies, gives it to the
 * finder, and works out the expected pairs from the same list with a double loop. That loop relies
 * on BoundsOverlap and Overlaps, which the shape cases check separately. Serials rise in the order
 * proxies are made, and colliders are those serials cast to pointers, fit for comparing but not
 * for dereferencing.
 */
#include "platform/physics/PairFinder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "platform/core/Math.h"
#include "platform/physics/WorldShape.h"

namespace qv {
namespace {

// A shape's rotation is passed as the unit vector of its angle, so {1, 0} is unturned and 90
// degrees gives about {0, 1}.
Vector2 Turn(float degrees) { return {std::cos(degrees * Mathf::Deg2Rad), std::sin(degrees * Mathf::Deg2Rad)}; }

TEST(WorldShapeTest, OverlapsByTheTrueOutlineNotTheBounds) {
  const WorldShape unitBox = WorldShape::Box({0, 0}, {1, 0}, {0, 0}, {0.5f, 0.5f});
  struct Case {
    const char* name;
    WorldShape other;
    bool overlaps;
  };
  // The box reaches 0.5 each way. A circle at 0.85 with radius 0.4 has bounds from 0.45, inside
  // the box's, yet its centre is 0.35 * 1.414 = 0.495 from the corner, so it misses. At 0.75 that
  // distance is 0.354 and it hits. The offset {-2.6, 0} turned by 90 degrees becomes {0, -2.6},
  // which puts that box's centre at {0, 0.4}. Edges that just meet count as overlapping.
  const Case cases[] = {
      {"circle off the box's corner, inside its bounds",
       WorldShape::Circle({0.85f, 0.85f}, {1, 0}, {0, 0}, 0.4f), false},
      {"circle reaching the corner", WorldShape::Circle({0.75f, 0.75f}, {1, 0}, {0, 0}, 0.4f), true},
      {"circles' edges touching", WorldShape::Circle({1.0f, 0}, {1, 0}, {0, 0}, 0.5f), true},
      {"diamond off the corner, inside its bounds", WorldShape::Box({1.2f, 1.2f}, Turn(45), {0, 0}, {0.5f, 0.5f}),
       false},
      {"diamond's tip in the box", WorldShape::Box({0.9f, 0}, Turn(45), {0, 0}, {0.5f, 0.5f}), true},
      {"turned box whose offset turns with it", WorldShape::Box({0, 3}, Turn(90), {-2.6f, 0}, {0.5f, 0.5f}), true},
      {"box edges touching", WorldShape::Box({1.0f, 0.2f}, {1, 0}, {0, 0}, {0.5f, 0.5f}), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both orders are tried, because the answer must not depend on which shape is asked.
    EXPECT_EQ(unitBox.BoundsOverlap(c.other) && unitBox.Overlaps(c.other), c.overlaps);
    EXPECT_EQ(c.other.BoundsOverlap(unitBox) && c.other.Overlaps(unitBox), c.overlaps);
  }
  // Half extents {1, 0.1} turned upright cover y from 2 to 4 but x only from -0.1 to 0.1.
  const WorldShape turned = WorldShape::Box({0, 3}, Turn(90), {0, 0}, {1, 0.1f});
  EXPECT_TRUE(turned.Contains({0, 3.9f}));
  EXPECT_FALSE(turned.Contains({0.5f, 3}));
}

// Every pair the finder reports, against a test of every pair: none missed, none twice, none of
// one body or of layers that ignore each other. The sizes take each path: a few tested against all,
// a grid within a layer and between layers, colliders too big for the grid's cells, points.
TEST(PairFinderTest, FindsExactlyThePairsATestOfAllPairsFinds) {
  struct Case {
    const char* name;
    std::array<int, 4> perLayer;
  };
  const Case cases[] = {{"a few on each layer", {3, 5, 2, 8}},
                        {"crowds", {300, 40, 9, 120}},
                        {"one crowd, singles elsewhere", {1, 2000, 1, 0}}};
  std::array<uint32_t, PairFinder::kLayers> ignored{};
  ignored[1] |= 1u << 1;  // bullets ignore bullets
  // The rule is set in both layers' rows, as the expected side reads only the row of the proxy
  // made first.
  ignored[1] |= 1u << 2;
  ignored[2] |= 1u << 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::mt19937 random(11);
    std::uniform_real_distribution<float> x(-3, 3), y(-5, 5), angle(0, 360), unit(0, 1);
    struct Made {
      int layer;
      PairFinder::Proxy proxy;
    };
    std::vector<Made> made;
    std::vector<int> bodies;
    // Proxies keep pointers into this vector, so growing it would leave them dangling. Each
    // collider adds at most one body, which makes the total count enough.
    bodies.reserve(c.perLayer[0] + c.perLayer[1] + c.perLayer[2] + c.perLayer[3]);  // stable addresses
    uint64_t serial = 0;
    for (int layer = 0; layer < 4; ++layer) {
      for (int i = 0; i < c.perLayer[layer]; ++i) {
        const float kind = unit(random);
        // About one in twenty gets size 3, one in twenty is a point, and the rest lie between 0.05
        // and 0.35.
        const float size = kind < 0.05f ? 3.0f : kind < 0.1f ? 0.0f : 0.05f + 0.3f * unit(random);
        const Vector2 at{x(random), y(random)};
        PairFinder::Proxy p;
        p.shape = unit(random) < 0.5f ? WorldShape::Circle(at, {1, 0}, {0, 0}, size)
                                      : WorldShape::Box(at, Turn(angle(random)), {0, 0}, {size, size * 0.5f});
        // Now and then a second collider on the body just made.
        if (unit(random) >= 0.1f || made.empty()) bodies.push_back(0);
        // When no new body was pushed, this is the previous collider's body, which may sit on
        // another layer. Only the address matters, not the value stored there.
        p.body = &bodies.back();
        p.serial = ++serial;
        p.collider = reinterpret_cast<Collider2D*>(static_cast<uintptr_t>(serial));
        made.push_back({layer, p});
      }
    }
    PairFinder finder;
    for (int round = 0; round < 2; ++round) {  // the second round reuses the grids' memory
      finder.Clear();
      for (const Made& m : made) finder.Add(m.layer, m.proxy);
      std::vector<PairFinder::Pair> found;
      finder.Find(ignored, found);
      std::sort(found.begin(), found.end());

      std::vector<PairFinder::Pair> expected;
      for (size_t i = 0; i < made.size(); ++i) {
        for (size_t j = i + 1; j < made.size(); ++j) {
          const Made& a = made[i];
          const Made& b = made[j];
          // Row a, bit b tells whether the two layers ignore each other; a shared body rules the
          // pair out on any layers.
          if ((ignored[a.layer] >> b.layer) & 1u || a.proxy.body == b.proxy.body) continue;
          if (a.proxy.shape.BoundsOverlap(b.proxy.shape) && a.proxy.shape.Overlaps(b.proxy.shape))
            expected.push_back({a.proxy.serial, b.proxy.serial, a.proxy.collider, b.proxy.collider});
        }
      }
      std::sort(expected.begin(), expected.end());
      // Without a pair to find, the comparison below would prove nothing.
      ASSERT_FALSE(expected.empty());
      // Both lists are sorted, so a missed, extra or repeated pair makes them differ.
      EXPECT_EQ(found, expected);
    }
  }
}

// The linear sort against std::sort: few pairs, many with small serials (some digits the same for
// all), serials that fill 32 bits each, and serials too wide to pack. Each pair's colliders must
// travel with its serials.
TEST(PairFinderTest, SortOrdersPairsByTheirSerials) {
  struct Case {
    const char* name;
    size_t pairs;
    uint64_t maxSerial;
    bool oneFirst;  // every pair's first serial 1
  };
  // Two serials of up to 32 bits fit together in one 64-bit key; a limit of 2^40 needs more than
  // that.
  const Case cases[] = {{"a few", 40, 500, false},
                        {"many, small serials", 7000, 16100, false},
                        {"many, one first serial", 3000, 16100, true},
                        {"serials of 32 bits", 5000, UINT32_MAX, false},
                        {"serials too wide to pack", 5000, uint64_t{1} << 40, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::mt19937_64 random(5);
    // Starting at 2 leaves room for a smaller first serial: with second = 2, the range 1 to second
    // - 1 still holds 1.
    std::uniform_int_distribution<uint64_t> serial(2, c.maxSerial);
    std::vector<PairFinder::Pair> pairs;
    for (size_t i = 0; i < c.pairs; ++i) {
      const uint64_t second = serial(random);
      const uint64_t first = c.oneFirst ? 1 : std::uniform_int_distribution<uint64_t>(1, second - 1)(random);
      pairs.push_back({first, second, reinterpret_cast<Collider2D*>(static_cast<uintptr_t>(first)),
                       reinterpret_cast<Collider2D*>(static_cast<uintptr_t>(second))});
    }
    std::vector<PairFinder::Pair> expected = pairs, scratch;
    std::stable_sort(expected.begin(), expected.end());
    // The last argument is an upper bound on the serials, not necessarily one that occurs.
    PairFinder::Sort(pairs, scratch, c.maxSerial);
    ASSERT_EQ(pairs.size(), expected.size());
    for (size_t i = 0; i < pairs.size(); ++i) {
      ASSERT_EQ(pairs[i], expected[i]) << "at " << i;
      // The collider values repeat the serials, so a pair whose pointers were left behind shows up
      // here.
      ASSERT_EQ(reinterpret_cast<uintptr_t>(pairs[i].a), pairs[i].first);
      ASSERT_EQ(reinterpret_cast<uintptr_t>(pairs[i].b), pairs[i].second);
    }
  }
}

}  // namespace
}  // namespace qv
