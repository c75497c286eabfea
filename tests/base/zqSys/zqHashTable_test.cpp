// zqHashTable_test.cpp: the callback-driven hash table with items that carry their
// own links: lookup, newest-first among equal keys, growth keeping every item.
#include "base/zqSys/zqHashTable_C.h"

#include <deque>

#include <gtest/gtest.h>

namespace
{

struct Item {
  uint32_t key;
  int payload;
  Item* next = nullptr;
};

// hashShift lets a test force collisions (every key in a few buckets).
zqHashTable_C MakeTable(uint32_t buckets, uint32_t (*hash)(uint32_t))
{
  return zqHashTable_C([hash](const void* i) { return hash(static_cast<const Item*>(i)->key); },
                       [hash](const void* k) { return hash(*static_cast<const uint32_t*>(k)); },
                       [](const void* i, const void* k) {
                         return static_cast<const Item*>(i)->key == *static_cast<const uint32_t*>(k);
                       },
                       [](const void* i) -> void* { return static_cast<const Item*>(i)->next; },
                       [](void* i, void* n) { static_cast<Item*>(i)->next = static_cast<Item*>(n); }, buckets,
                       1);
}

uint32_t Identity(uint32_t k)
{
  return k;
}
uint32_t Constant(uint32_t)
{
  return 0xFFFFFFFFu;
} // one long chain; modulo stays unsigned

} // namespace

TEST(ZqHashTable, FindsInsertedItemsAndNothingElse)
{
  for (auto hash : {Identity, Constant}) {
    zqHashTable_C table = MakeTable(8, hash);
    std::deque<Item> items;
    for (uint32_t k = 0; k < 20; ++k) {
      items.push_back({k * 3, static_cast<int>(k)});
      table.Insert(&items.back());
    }
    EXPECT_EQ(table.GetCount(), 20u);
    EXPECT_EQ(table.GetUserValue(), 1);
    for (const Item& it : items) {
      uint32_t key = it.key;
      EXPECT_EQ(table.Find(&key), &it);
    }
    uint32_t missing = 4;
    EXPECT_EQ(table.Find(&missing), nullptr);
  }
}

TEST(ZqHashTable, NewestOfEqualKeysIsFound)
{
  zqHashTable_C table = MakeTable(4, Identity);
  Item older{5, 1}, newer{5, 2};
  table.Insert(&older);
  table.Insert(&newer);
  uint32_t key = 5;
  EXPECT_EQ(table.Find(&key), &newer);
}

TEST(ZqHashTable, GrowsAtFourItemsPerBucketAndKeepsEveryItem)
{
  zqHashTable_C table = MakeTable(512, Identity);
  std::deque<Item> items;
  for (uint32_t k = 0; k < 2048; ++k) {
    items.push_back({k * 7919u, 0});
    table.Insert(&items.back());
  }
  EXPECT_EQ(table.GetBucketCount(), 512u);
  items.push_back({1, 0});
  table.Insert(&items.back());
  EXPECT_EQ(table.GetBucketCount(), 1024u);
  for (uint32_t k = 0; k < 10000; ++k) { // and again, several doublings
    items.push_back({k * 7919u + 3, 0});
    table.Insert(&items.back());
  }
  EXPECT_EQ(table.GetCount(), items.size());
  for (const Item& it : items) {
    uint32_t key = it.key;
    const void* found = table.Find(&key);
    ASSERT_NE(found, nullptr) << key;
    EXPECT_EQ(static_cast<const Item*>(found)->key, key);
  }
}

TEST(ZqHashTable, StaleLinkOfNewItemIsNotFollowed)
{
  // Regression guard: an item arriving with an old link into an empty bucket must
  // not drag foreign items into that bucket's chain.
  zqHashTable_C table = MakeTable(16, Identity);
  Item stranger{3, 0};
  Item item{1, 0, &stranger};
  table.Insert(&item);
  EXPECT_EQ(item.next, nullptr);
  uint32_t key = 3;
  EXPECT_EQ(table.Find(&key), nullptr);
}

TEST(ZqHashTable, ZeroBucketsIsUsable)
{
  zqHashTable_C table = MakeTable(0, Identity);
  Item it{42, 0};
  table.Insert(&it);
  uint32_t key = 42;
  EXPECT_EQ(table.Find(&key), &it);
}
