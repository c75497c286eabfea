// zqMemPool.h: the base library's two pool allocators. Base library, no dependencies.
// zqMemBlock_S is one zero-filled bump block (chained by zqMemChain_C for the string
// pool and the XML node storage); zqFixedPool_C hands out equal-sized zero-filled
// items (command entries, object records). Nothing goes back to the system before
// the owner is destroyed. Sizes are rounded to 8 bytes so that records holding
// pointers or doubles are always aligned.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>

// One bump-allocated block of zero-filled storage. Destroying it frees its storage,
// not the blocks linked after it (see zqMemChain_C for an owning chain).
struct zqMemBlock_S {
  // Granule of every hand-out: enough for pointers, 64-bit integers and doubles.
  static constexpr uint32_t kAlign = 8;

  explicit zqMemBlock_S(uint32_t size);
  ~zqMemBlock_S() = default;
  zqMemBlock_S(const zqMemBlock_S&) = delete;
  zqMemBlock_S& operator=(const zqMemBlock_S&) = delete;

  // Hands out the next n bytes (rounded up to kAlign), zero-filled; null when fewer
  // bytes are free (or n rounds past 32 bits). Storage is handed out strictly in order.
  void* Alloc(uint32_t n);
  // True when p lies in [base, base + size).
  bool Contains(const void* p) const;

  uint32_t GetSize() const { return m_size; }
  uint32_t GetFreeBytes() const { return m_freeBytes; }

  uint32_t m_size = 0;      // bytes of storage (0 when the allocation failed)
  uint32_t m_freeBytes = 0; // bytes not yet handed out
  // From calloc: a large block comes zeroed from the system, its pages touched only
  // when used (the string pools of a project open are 1 MiB each).
  struct FreeBytes_S {
    void operator()(std::byte* p) const;
  };
  std::unique_ptr<std::byte[], FreeBytes_S> m_pBase;
  std::byte* m_pNextFree = nullptr;
  zqMemBlock_S* m_pNextBlock = nullptr; // chain link, not owned by this block
};

// An owning chain of bump blocks, newest first. Alloc tries the newest few blocks
// and adds a block when none of them has room: growBlockSize bytes, or more when one request
// needs it, so any request that memory allows is served.
class zqMemChain_C
{
public:
  zqMemChain_C(uint32_t firstBlockSize, uint32_t growBlockSize);
  ~zqMemChain_C();
  zqMemChain_C(const zqMemChain_C&) = delete;
  zqMemChain_C& operator=(const zqMemChain_C&) = delete;

  // Zero-filled storage of n bytes (rounded up to kAlign); null only when memory is out.
  void* Alloc(uint32_t n);
  // True when p lies inside one of the chain's blocks.
  bool Contains(const void* p) const;

  zqMemBlock_S* GetFirstBlock() const { return m_pFirst; }
  uint64_t GetReservedBytes() const { return m_reserved; } // sum of block sizes
  uint64_t GetUsedBytes() const { return m_used; }         // sum of rounded hand-outs

private:
  static constexpr int kScanBlocks = 4;

  bool i_AddBlock(uint32_t size);

  zqMemBlock_S* m_pFirst = nullptr;
  std::map<uintptr_t, uint32_t> m_ranges; // block base -> size, for Contains in log time
  uint32_t m_growSize;
  uint64_t m_reserved = 0;
  uint64_t m_used = 0;
};

// Pool of equal-sized items. Alloc gives a zero-filled item, the most recently freed
// one first; Free zero-fills an item and keeps it for reuse. Items live until the pool
// is destroyed.
class zqFixedPool_C
{
public:
  // itemSize is rounded up to a multiple of 8 (at least 8); a block holds
  // (expectedCount / 64 + 1) x 64 items.
  zqFixedPool_C(uint32_t itemSize, uint32_t expectedCount);
  ~zqFixedPool_C();
  zqFixedPool_C(const zqFixedPool_C&) = delete;
  zqFixedPool_C& operator=(const zqFixedPool_C&) = delete;

  // A zero-filled item; null only when no new block can be had.
  void* Alloc();
  // Returns an item got from this pool's Alloc; null is ignored.
  void Free(void* item);
  // True when p lies inside one of the pool's blocks.
  bool Contains(const void* p) const;

  uint32_t GetItemSize() const { return m_itemSize; }
  uint32_t GetItemsPerBlock() const { return m_itemsPerBlock; }

private:
  bool i_AddBlock();
  void i_PushFree(std::byte* item);

  uint32_t m_blockBytes = 0;
  uint32_t m_itemSize = 0;
  uint32_t m_itemsPerBlock = 0;
  zqMemBlock_S* m_pBlocks = nullptr; // newest first, owned
  std::byte* m_pFree = nullptr;      // a free item holds the next free item's address
};
