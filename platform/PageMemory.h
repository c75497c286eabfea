// PageMemory.h: large arrays straight from the kernel, on 2 MiB bounds and advised for
// transparent huge pages, and an allocator that hands them to std::vector. Platform
// layer (std + Linux only); used by lists that may hold many megabytes (the decoded
// log points). The one thing to know: such memory costs nothing until it is written,
// and is then faulted in 2 MiB at a time instead of 4 KiB, which is what makes it pay
// where page faults are dear (virtual machines); small arrays stay on the heap.
#pragma once

#include <cstddef>
#include <memory>
#include <new>

namespace ZvMem
{

// Arrays below this size come from operator new.
constexpr std::size_t kPageArrayFrom = std::size_t{1} << 20;

// A zeroed, writable array of at least bytes (rounded up to 2 MiB), or nullptr when
// the kernel refuses. Physical memory is taken only for the pages written. Give it
// back with FreePageArray and the same byte count.
void* MapPageArray(std::size_t bytes);
void FreePageArray(void* p, std::size_t bytes);

// An allocator for std::vector of trivially copyable elements: arrays from
// kPageArrayFrom bytes on are MapPageArray arrays, smaller ones heap blocks. Stateless,
// so vectors with it move and swap like ordinary ones.
template <class T>
class PageAllocator_T
{
public:
  using value_type = T;

  PageAllocator_T() noexcept = default;
  template <class U>
  PageAllocator_T(const PageAllocator_T<U>&) noexcept
  {
  }

  T* allocate(std::size_t n)
  {
    if (n > static_cast<std::size_t>(-1) / sizeof(T))
      throw std::bad_array_new_length();
    const std::size_t bytes = n * sizeof(T);
    if (bytes < kPageArrayFrom)
      return std::allocator<T>().allocate(n);
    void* p = MapPageArray(bytes);
    if (!p)
      throw std::bad_alloc();
    return static_cast<T*>(p);
  }

  void deallocate(T* p, std::size_t n) noexcept
  {
    const std::size_t bytes = n * sizeof(T);
    if (bytes < kPageArrayFrom)
      std::allocator<T>().deallocate(p, n);
    else
      FreePageArray(p, bytes);
  }

  template <class U>
  bool operator==(const PageAllocator_T<U>&) const noexcept
  {
    return true;
  }
};

} // namespace ZvMem
