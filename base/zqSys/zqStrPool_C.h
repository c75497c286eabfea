// zqStrPool_C.h: interning pool of UTF-16 texts. Base library.
// Every distinct text is stored once, so pooled texts compare by pointer: the XML
// parser, the project description reader and the command registry pool their names.
// Pooled texts never change and live until the pool is destroyed; texts of any
// length are pooled.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/zqSys/zqHashTable_C.h"
#include "base/zqSys/zqMemPool.h"

class zqStrPool_C
{
public:
  // blockSize: bytes of the first storage block (callers use 1024, 4096 or 1 MiB);
  // later blocks take 4096 bytes, or more for a text that needs it.
  explicit zqStrPool_C(uint32_t blockSize);
  zqStrPool_C(const zqStrPool_C&) = delete;
  zqStrPool_C& operator=(const zqStrPool_C&) = delete;

  // The pooled copy of a zero-terminated text. Null and empty give EmptyText(); a
  // pointer already inside this pool is returned as it is. Equal texts (compared
  // unit by unit, case-sensitive) give the same pointer.
  const char16_t* Intern(const char16_t* text);
  // The same for a counted text; the pooled copy is zero-terminated.
  const char16_t* Intern(std::u16string_view text);
  // True for EmptyText() and for any pointer inside the pool's storage; false for null.
  bool Contains(const void* p) const;

  // The one empty text shared by every pool; it counts as pooled in each of them.
  static const char16_t* EmptyText();
  // The pool hash: h = h x 9 + unit over the text, in wrapping 32-bit arithmetic.
  static uint32_t Hash(std::u16string_view text);

  uint32_t GetCount() const { return m_index.GetCount(); }
  uint64_t GetReservedBytes() const { return m_blocks.GetReservedBytes(); }
  uint64_t GetUsedBytes() const { return m_blocks.GetUsedBytes(); }

private:
  const char16_t* i_Store(std::u16string_view text, uint32_t hash);

  zqMemChain_C m_blocks;
  zqHashTable_C m_index;
};
