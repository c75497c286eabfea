// zqMemPool.cpp: bump blocks, block chains and the fixed-size item pool. Base library.
// Allocation failures are never thrown out of here: they come back as null, as the
// callers (string pool, XML storage, object allocator) expect.
#include "base/zqSys/zqMemPool.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace
{

// n rounded up to the block granule; 0 when that overflows 32 bits.
uint32_t i_RoundUp(uint32_t n)
{
  const uint64_t r = (uint64_t{n} + zqMemBlock_S::kAlign - 1) & ~uint64_t{zqMemBlock_S::kAlign - 1};
  return r > UINT32_MAX ? 0 : static_cast<uint32_t>(r);
}

void i_FreeChain(zqMemBlock_S* block)
{
  while (block) {
    zqMemBlock_S* next = block->m_pNextBlock;
    delete block;
    block = next;
  }
}

} // namespace

void zqMemBlock_S::FreeBytes_S::operator()(std::byte* p) const
{
  std::free(p);
}

zqMemBlock_S::zqMemBlock_S(uint32_t size)
{
  m_pBase.reset(size ? static_cast<std::byte*>(std::calloc(size, 1)) : nullptr);
  if (m_pBase) {
    m_size = m_freeBytes = size;
    m_pNextFree = m_pBase.get();
  }
}

void* zqMemBlock_S::Alloc(uint32_t n)
{
  const uint32_t rounded = i_RoundUp(n);
  if ((n != 0 && rounded == 0) || rounded > m_freeBytes || !m_pNextFree)
    return nullptr;
  std::byte* p = m_pNextFree;
  m_pNextFree += rounded;
  m_freeBytes -= rounded;
  return p;
}

bool zqMemBlock_S::Contains(const void* p) const
{
  if (!m_pBase || !p)
    return false;
  // Compare as integers: relational operators on unrelated pointers are unspecified.
  const auto a = reinterpret_cast<uintptr_t>(p);
  const auto base = reinterpret_cast<uintptr_t>(m_pBase.get());
  return a >= base && a - base < m_size;
}

zqMemChain_C::zqMemChain_C(uint32_t firstBlockSize, uint32_t growBlockSize)
    : m_growSize(growBlockSize ? growBlockSize : 4096)
{
  i_AddBlock(firstBlockSize);
}

zqMemChain_C::~zqMemChain_C()
{
  i_FreeChain(m_pFirst);
}

bool zqMemChain_C::i_AddBlock(uint32_t size)
{
  auto* block = new (std::nothrow) zqMemBlock_S(size);
  if (!block)
    return false;
  if (block->m_size == 0) {
    delete block;
    return false;
  }
  try {
    m_ranges.emplace(reinterpret_cast<uintptr_t>(block->m_pBase.get()), size);
  } catch (const std::bad_alloc&) {
    delete block;
    return false;
  }
  block->m_pNextBlock = m_pFirst;
  m_pFirst = block;
  m_reserved += size;
  return true;
}

void* zqMemChain_C::Alloc(uint32_t n)
{
  const uint32_t rounded = i_RoundUp(n);
  if (n != 0 && rounded == 0)
    return nullptr;
  // Only the newest few blocks are tried: older ones are nearly full, and walking a
  // chain of thousands of blocks on every hand-out would make filling it quadratic.
  int tried = 0;
  for (zqMemBlock_S* b = m_pFirst; b && tried < kScanBlocks; b = b->m_pNextBlock, ++tried) {
    if (void* p = b->Alloc(n)) {
      m_used += rounded;
      return p;
    }
  }
  // Requests larger than the usual block get a block of their own size, so no
  // request is refused for its length.
  if (!i_AddBlock(rounded > m_growSize ? rounded : m_growSize))
    return nullptr;
  void* p = m_pFirst->Alloc(n);
  m_used += rounded;
  return p;
}

bool zqMemChain_C::Contains(const void* p) const
{
  // The string pool asks this on every Intern; a chain can hold thousands of blocks.
  const auto a = reinterpret_cast<uintptr_t>(p);
  auto it = m_ranges.upper_bound(a);
  if (!p || it == m_ranges.begin())
    return false;
  --it;
  return a - it->first < it->second;
}

zqFixedPool_C::zqFixedPool_C(uint32_t itemSize, uint32_t expectedCount)
{
  m_itemsPerBlock = (expectedCount / 64 + 1) * 64;
  const uint32_t rounded = i_RoundUp(itemSize);
  if (itemSize != 0 && rounded == 0)
    return; // impossible item size: the pool stays empty and Alloc gives null
  m_itemSize = rounded < zqMemBlock_S::kAlign ? zqMemBlock_S::kAlign : rounded;
  const uint64_t bytes = uint64_t{m_itemSize} * m_itemsPerBlock;
  m_blockBytes = bytes > UINT32_MAX ? 0 : static_cast<uint32_t>(bytes);
  i_AddBlock();
}

zqFixedPool_C::~zqFixedPool_C()
{
  i_FreeChain(m_pBlocks);
}

void zqFixedPool_C::i_PushFree(std::byte* item)
{
  std::memcpy(item, &m_pFree, sizeof m_pFree);
  m_pFree = item;
}

bool zqFixedPool_C::i_AddBlock()
{
  if (m_blockBytes == 0)
    return false;
  auto* block = new (std::nothrow) zqMemBlock_S(m_blockBytes);
  if (!block)
    return false;
  if (block->m_size == 0) {
    delete block;
    return false;
  }
  block->m_pNextBlock = m_pBlocks;
  m_pBlocks = block;
  // Chain from the last item down so that Alloc hands the block out in address order.
  std::byte* base = block->m_pBase.get();
  for (uint32_t i = m_itemsPerBlock; i-- > 0;)
    i_PushFree(base + std::size_t{i} * m_itemSize);
  block->m_pNextFree = base + m_blockBytes;
  block->m_freeBytes = 0;
  return true;
}

void* zqFixedPool_C::Alloc()
{
  if (!m_pFree && !i_AddBlock())
    return nullptr;
  std::byte* item = m_pFree;
  std::memcpy(&m_pFree, item, sizeof m_pFree);
  // Only the link word is dirty: Free and new blocks zero the rest.
  constexpr std::size_t kLinkBytes = sizeof(void*);
  std::memset(item, 0, kLinkBytes);
  return item;
}

void zqFixedPool_C::Free(void* item)
{
  if (!item)
    return;
  auto* p = static_cast<std::byte*>(item);
  std::memset(p, 0, m_itemSize);
  i_PushFree(p);
}

bool zqFixedPool_C::Contains(const void* p) const
{
  for (const zqMemBlock_S* b = m_pBlocks; b; b = b->m_pNextBlock) {
    if (b->Contains(p))
      return true;
  }
  return false;
}
