// StrPairArray_S.cpp: the pair array of listings, attachments and icon sets. Project layer.
#include "projdb/project/StrPairArray_S.h"

// Clears the items and asks the vector to give back its storage, so a Reset after a large listing
// need not keep that memory; n of 0 or less reserves nothing.
void StrPairArray_S::Reset(int32_t n)
{
  m_items.clear();
  m_items.shrink_to_fit();
  if (n > 0)
    m_items.reserve(static_cast<std::size_t>(n));
}

int32_t StrPairArray_S::Add(const char16_t* first, const char16_t* second)
{
  // Growth is done here, not left to push_back: a full array reserves 32 when empty, else twice
  // its count, so capacity goes 32, 64, 128.
  if (m_items.size() == m_items.capacity())
    m_items.reserve(m_items.empty() ? 32 : m_items.size() * 2);
  // Each new item starts in state 0; the returned index is the new count minus one.
  m_items.push_back(Item_S{zqStrW_C(first), zqStrW_C(second), 0});
  return GetCount() - 1;
}

void StrPairArray_S::Set(int32_t i, const char16_t* first, const char16_t* second)
{
  // Any index outside 0..count-1, negative ones included, changes nothing.
  if (!i_InRange(i))
    return;
  m_items[static_cast<std::size_t>(i)].first = first;
  m_items[static_cast<std::size_t>(i)].second = second;
}

void StrPairArray_S::SetState(int32_t i, int32_t state)
{
  if (i_InRange(i))
    m_items[static_cast<std::size_t>(i)].state = state;
}

zqStrW_C StrPairArray_S::GetFirst(int32_t i) const
{
  // Returns a copy of the text, or the empty text for an index out of range.
  return i_InRange(i) ? m_items[static_cast<std::size_t>(i)].first : zqStrW_C();
}

zqStrW_C StrPairArray_S::GetSecond(int32_t i) const
{
  return i_InRange(i) ? m_items[static_cast<std::size_t>(i)].second : zqStrW_C();
}

int32_t StrPairArray_S::GetState(int32_t i) const
{
  return i_InRange(i) ? m_items[static_cast<std::size_t>(i)].state : 0;
}
