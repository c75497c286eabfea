// zqHashTable_C.cpp: lookup, insertion and growth of the callback-driven hash table.
// Base library. Growth relinks the existing items; nothing is copied or freed.
#include "base/zqSys/zqHashTable_C.h"

#include <new>
#include <utility>

zqHashTable_C::zqHashTable_C(ItemHashFn itemHash, KeyHashFn keyHash, MatchFn matches, GetNextFn getNext,
                             SetNextFn setNext, uint32_t bucketCount, int32_t userValue)
    : m_itemHash(std::move(itemHash)), m_keyHash(std::move(keyHash)), m_matches(std::move(matches)),
      m_getNext(std::move(getNext)), m_setNext(std::move(setNext)), m_userValue(userValue)
{
  const uint32_t n = bucketCount ? bucketCount : 1;
  m_buckets.assign(n, nullptr);
  m_threshold = n * 4;
}

void* zqHashTable_C::Find(const void* key) const
{
  const uint32_t b = m_keyHash(key) % static_cast<uint32_t>(m_buckets.size());
  for (void* item = m_buckets[b]; item; item = m_getNext(item)) {
    if (m_matches(item, key))
      return item;
  }
  return nullptr;
}

void zqHashTable_C::Insert(void* item)
{
  if (m_count >= m_threshold)
    i_Grow();
  const uint32_t b = m_itemHash(item) % static_cast<uint32_t>(m_buckets.size());
  // The link is always set, also for an empty bucket, so a stale link an item
  // brings along can never splice foreign items into this chain.
  m_setNext(item, m_buckets[b]);
  m_buckets[b] = item;
  ++m_count;
}

void zqHashTable_C::i_Grow()
{
  const uint64_t newCount = uint64_t{m_buckets.size()} * 2;
  if (newCount * 4 > UINT32_MAX)
    return;
  std::vector<void*> grown;
  try {
    grown.assign(static_cast<std::size_t>(newCount), nullptr);
  } catch (const std::bad_alloc&) {
    return; // keep the old size; chains just get longer
  }
  const auto n = static_cast<uint32_t>(newCount);
  for (void* head : m_buckets) {
    for (void* item = head; item;) {
      void* next = m_getNext(item);
      const uint32_t b = m_itemHash(item) % n;
      m_setNext(item, grown[b]);
      grown[b] = item;
      item = next;
    }
  }
  m_buckets.swap(grown);
  m_threshold = n * 4;
}
