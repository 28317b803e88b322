#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/core/Slab.h"

using qv::Slab;

namespace {

struct Block {
  void* memory;
  size_t size;
  unsigned char mark;
};

bool Intact(const Block& b) {
  const auto* bytes = static_cast<const unsigned char*>(b.memory);
  for (size_t i = 0; i < b.size; ++i)
    if (bytes[i] != b.mark) return false;
  return true;
}

}  // namespace

// Live objects of every size, with slots freed and taken again in between, never share a byte.
TEST(SlabTest, LiveObjectsNeverOverlapAcrossSizesAndReuse) {
  const size_t sizes[] = {1, 8, 63, 64, 65, 100, 240, 1000, Slab::kLargest, Slab::kLargest + 1, 4096};
  std::vector<Block> live;
  unsigned char mark = 1;
  auto take = [&](size_t size) {
    Block b{Slab::Take(size), size, mark++};
    ASSERT_NE(b.memory, nullptr);
    ASSERT_EQ(reinterpret_cast<uintptr_t>(b.memory) % alignof(std::max_align_t), 0u) << size;
    std::memset(b.memory, b.mark, size);
    live.push_back(b);
  };
  for (int round = 0; round < 3; ++round) {
    for (int i = 0; i < 400; ++i) take(sizes[i % std::size(sizes)]);
    // Free every other one, then fill the holes with objects of the same sizes.
    for (size_t i = live.size(); i-- > 0;) {
      if (i % 2) continue;
      ASSERT_TRUE(Intact(live[i])) << live[i].size;
      Slab::Give(live[i].memory, live[i].size);
      live.erase(live.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
  for (const Block& b : live) {
    EXPECT_TRUE(Intact(b)) << b.size;
    Slab::Give(b.memory, b.size);
  }
}
