// zqMemPool_test.cpp: bump blocks, block chains and the fixed-size item pool:
// order of hand-outs, zero-filled storage, reuse of freed items, membership.
#include "base/zqSys/zqMemPool.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <vector>

#include <gtest/gtest.h>

namespace
{

bool AllZero(const void* p, size_t n)
{
  const auto* b = static_cast<const unsigned char*>(p);
  return std::all_of(b, b + n, [](unsigned char c) { return c == 0; });
}

} // namespace

TEST(ZqMemBlock, HandsOutInOrderUntilFullThenNull)
{
  zqMemBlock_S block(16);
  auto* first = static_cast<char*>(block.Alloc(5));
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(AllZero(first, 16));
  EXPECT_EQ(block.GetFreeBytes(), 8u); // 5 rounds up to 8
  EXPECT_EQ(block.Alloc(9), nullptr);  // more than is left: refused, nothing lost
  auto* second = static_cast<char*>(block.Alloc(8));
  EXPECT_EQ(second, first + 8);
  EXPECT_EQ(block.Alloc(1), nullptr);
  EXPECT_TRUE(block.Contains(first));
  EXPECT_TRUE(block.Contains(first + 15));
  EXPECT_FALSE(block.Contains(first + 16));
  EXPECT_FALSE(block.Contains(nullptr));
}

TEST(ZqMemBlock, HandOutsAreAlignedForPointersAndDoubles)
{
  zqMemBlock_S block(256);
  for (uint32_t n : {1u, 3u, 4u, 7u, 12u}) {
    void* p = block.Alloc(n);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % alignof(double), 0u) << n;
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % alignof(void*), 0u) << n;
  }
  EXPECT_EQ(block.Alloc(UINT32_MAX), nullptr); // rounding past 32 bits is refused
}

TEST(ZqMemChain, ServesRequestsOfAnySizeAndKnowsItsStorage)
{
  zqMemChain_C chain(64, 128);
  std::vector<char*> got;
  const uint32_t sizes[] = {40, 40, 100, 1000, 8};
  for (uint32_t n : sizes) {
    auto* p = static_cast<char*>(chain.Alloc(n));
    ASSERT_NE(p, nullptr) << n;
    EXPECT_TRUE(AllZero(p, n));
    std::memset(p, 0xAB, n); // ASan flags any overlap with the block's end
    got.push_back(p);
  }
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_TRUE(chain.Contains(got[i]));
    EXPECT_TRUE(chain.Contains(got[i] + sizes[i] - 1));
  }
  int outside = 0;
  EXPECT_FALSE(chain.Contains(&outside));
  EXPECT_GE(chain.GetReservedBytes(), chain.GetUsedBytes());
}

TEST(ZqFixedPool, FreedItemComesBackFirstAndZeroFilled)
{
  zqFixedPool_C pool(10, 64);
  auto* x = static_cast<unsigned char*>(pool.Alloc());
  auto* y = static_cast<unsigned char*>(pool.Alloc());
  ASSERT_NE(x, nullptr);
  ASSERT_NE(y, nullptr);
  EXPECT_NE(x, y);
  EXPECT_TRUE(AllZero(x, 10));
  std::memset(x, 0xFF, 10);
  std::memset(y, 0xFF, 10);
  pool.Free(x);
  pool.Free(y);
  EXPECT_EQ(pool.Alloc(), y); // most recently freed first
  EXPECT_TRUE(AllZero(y, 10));
  EXPECT_EQ(pool.Alloc(), x);
  EXPECT_TRUE(AllZero(x, 10));
  pool.Free(nullptr); // ignored
}

TEST(ZqFixedPool, ItemsNeverOverlapAcrossManyBlocks)
{
  // Expected count 0 still works, and the pool keeps growing past its first block.
  for (uint32_t size : {1u, 3u, 12u, 40u}) {
    zqFixedPool_C pool(size, 0);
    std::set<uintptr_t> seen;
    std::vector<unsigned char*> items;
    for (int i = 0; i < 1000; ++i) {
      auto* p = static_cast<unsigned char*>(pool.Alloc());
      ASSERT_NE(p, nullptr);
      ASSERT_TRUE(AllZero(p, size));
      ASSERT_EQ(reinterpret_cast<uintptr_t>(p) % alignof(void*), 0u);
      std::memset(p, i & 0xFF, size); // ASan catches writes past an item's block
      EXPECT_TRUE(seen.insert(reinterpret_cast<uintptr_t>(p)).second);
      EXPECT_TRUE(pool.Contains(p));
      items.push_back(p);
    }
    // Neighbouring items keep their own bytes.
    for (int i = 0; i < 1000; ++i)
      ASSERT_EQ(items[i][size - 1], static_cast<unsigned char>(i & 0xFF)) << size;
  }
}

TEST(ZqFixedPool, ImpossibleItemSizeGivesNullNotOverflow)
{
  zqFixedPool_C pool(UINT32_MAX, 64);
  EXPECT_EQ(pool.Alloc(), nullptr);
}
