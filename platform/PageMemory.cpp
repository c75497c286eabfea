// PageMemory.cpp: anonymous mappings on 2 MiB bounds for large arrays (see PageMemory.h).
// Platform layer. The mapping is made 2 MiB longer than asked and trimmed to an
// aligned start, because transparent huge pages only cover whole aligned 2 MiB ranges.
#include "platform/PageMemory.h"

#include <sys/mman.h>

#include <cstdint>

namespace ZvMem
{

namespace
{

constexpr std::size_t kHugePage = std::size_t{2} << 20;

// Bytes rounded up to whole huge pages; 0 when that overflows.
std::size_t i_MappedLength(std::size_t bytes)
{
  if (bytes > static_cast<std::size_t>(-1) - 2 * kHugePage)
    return 0;
  return (bytes + kHugePage - 1) & ~(kHugePage - 1);
}

} // namespace

void* MapPageArray(std::size_t bytes)
{
  const std::size_t len = i_MappedLength(bytes > 0 ? bytes : 1);
  if (len == 0)
    return nullptr;
  // MAP_NORESERVE: a generous upper bound costs address space only; memory is taken
  // as the pages are written.
  void* raw = mmap(nullptr, len + kHugePage, PROT_READ | PROT_WRITE,
                   MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (raw == MAP_FAILED)
    return nullptr;
  const auto start = reinterpret_cast<std::uintptr_t>(raw);
  const std::uintptr_t aligned = (start + kHugePage - 1) & ~std::uintptr_t{kHugePage - 1};
  const std::size_t head = aligned - start;
  if (head > 0)
    munmap(raw, head);
  if (kHugePage - head > 0)
    munmap(reinterpret_cast<void*>(aligned + len), kHugePage - head);
  void* p = reinterpret_cast<void*>(aligned);
  // Only advice: without huge pages the array works the same, 4 KiB at a time.
  madvise(p, len, MADV_HUGEPAGE);
  return p;
}

void FreePageArray(void* p, std::size_t bytes)
{
  if (p)
    munmap(p, i_MappedLength(bytes > 0 ? bytes : 1));
}

} // namespace ZvMem
