// zqStrPool_C.cpp: the string pool's entries and their index. Base library.
// An entry is a small header (hash, length, chain link) followed by the text and its
// terminator, bump-allocated from the pool's block chain and indexed by zqHashTable_C.
#include "base/zqSys/zqStrPool_C.h"

#include <cstring>
#include <new>

namespace
{

struct i_Entry_S {
  uint32_t m_hash;
  uint32_t m_len; // units, without the terminator
  i_Entry_S* m_pNext;

  char16_t* Text() { return reinterpret_cast<char16_t*>(this + 1); }
  std::u16string_view View() const { return {reinterpret_cast<const char16_t*>(this + 1), m_len}; }
};

// What Find is asked with: the text and its pool hash, computed once.
struct i_Key_S {
  std::u16string_view m_text;
  uint32_t m_hash;
};

const i_Entry_S* i_AsEntry(const void* item)
{
  return static_cast<const i_Entry_S*>(item);
}
const i_Key_S* i_AsKey(const void* key)
{
  return static_cast<const i_Key_S*>(key);
}

constexpr char16_t kEmptyText[1] = {0};

} // namespace

zqStrPool_C::zqStrPool_C(uint32_t blockSize)
    : m_blocks(blockSize, 4096),
      m_index([](const void* item) { return i_AsEntry(item)->m_hash; },
              [](const void* key) { return i_AsKey(key)->m_hash; },
              [](const void* item, const void* key) {
                return i_AsEntry(item)->m_hash == i_AsKey(key)->m_hash &&
                       i_AsEntry(item)->View() == i_AsKey(key)->m_text;
              },
              [](const void* item) -> void* { return i_AsEntry(item)->m_pNext; },
              [](void* item, void* next) {
                static_cast<i_Entry_S*>(item)->m_pNext = static_cast<i_Entry_S*>(next);
              },
              512, 1)
{
}

const char16_t* zqStrPool_C::EmptyText()
{
  return kEmptyText;
}

uint32_t zqStrPool_C::Hash(std::u16string_view text)
{
  uint32_t h = 0;
  for (char16_t u : text)
    h = h * 9 + u;
  return h;
}

bool zqStrPool_C::Contains(const void* p) const
{
  if (!p)
    return false;
  return p == kEmptyText || m_blocks.Contains(p);
}

const char16_t* zqStrPool_C::Intern(const char16_t* text)
{
  if (!text || !*text)
    return kEmptyText;
  if (Contains(text))
    return text;
  return Intern(std::u16string_view(text));
}

const char16_t* zqStrPool_C::Intern(std::u16string_view text)
{
  if (text.empty())
    return kEmptyText;
  const i_Key_S key{text, Hash(text)};
  if (void* found = m_index.Find(&key))
    return static_cast<i_Entry_S*>(found)->Text();
  return i_Store(text, key.m_hash);
}

const char16_t* zqStrPool_C::i_Store(std::u16string_view text, uint32_t hash)
{
  const uint64_t bytes = sizeof(i_Entry_S) + (uint64_t{text.size()} + 1) * sizeof(char16_t);
  if (bytes > UINT32_MAX / 2)
    return kEmptyText; // beyond any block this pool can make
  void* mem = m_blocks.Alloc(static_cast<uint32_t>(bytes));
  if (!mem)
    return kEmptyText; // out of memory: nothing to pool into
  auto* entry = new (mem) i_Entry_S{hash, static_cast<uint32_t>(text.size()), nullptr};
  char16_t* dst = entry->Text();
  std::memcpy(dst, text.data(), text.size() * sizeof(char16_t));
  dst[text.size()] = 0;
  m_index.Insert(entry);
  return dst;
}
