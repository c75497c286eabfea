// zqHashTable_C.h: intrusive chained hash table driven by callbacks. Base library.
// The table never allocates or frees its items: they carry their own chain link,
// reached through the get-next / set-next callbacks. Used by the string pool and the
// command registry. There is no removal; items stay indexed until the table goes.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

class zqHashTable_C
{
public:
  using ItemHashFn = std::function<uint32_t(const void* item)>;
  using KeyHashFn = std::function<uint32_t(const void* key)>;
  using MatchFn = std::function<bool(const void* item, const void* key)>;
  using GetNextFn = std::function<void*(const void* item)>;
  using SetNextFn = std::function<void(void* item, void* next)>;

  // bucketCount 0 is taken as 1. userValue is only stored.
  zqHashTable_C(ItemHashFn itemHash, KeyHashFn keyHash, MatchFn matches, GetNextFn getNext, SetNextFn setNext,
                uint32_t bucketCount, int32_t userValue);
  zqHashTable_C(const zqHashTable_C&) = delete;
  zqHashTable_C& operator=(const zqHashTable_C&) = delete;

  // The newest inserted item that matches key; null when none does.
  void* Find(const void* key) const;
  // Indexes item (its link is overwritten). Once the count reaches 4 x buckets the
  // bucket array doubles first; when that allocation fails the table keeps its size.
  void Insert(void* item);

  uint32_t GetCount() const { return m_count; }
  uint32_t GetBucketCount() const { return static_cast<uint32_t>(m_buckets.size()); }
  int32_t GetUserValue() const { return m_userValue; }

private:
  void i_Grow();

  ItemHashFn m_itemHash;
  KeyHashFn m_keyHash;
  MatchFn m_matches;
  GetNextFn m_getNext;
  SetNextFn m_setNext;
  int32_t m_userValue;
  uint32_t m_threshold;
  uint32_t m_count = 0;
  std::vector<void*> m_buckets; // head of each chain
};
