// qorvObject_C.cpp: the typed field accessors of a record. Project database layer.
// Every accessor finds its field through the kind's layout (qorvSchema.h); a word that
// does not hold that kind of field reads as 0 or null and refuses to be set, so a caller
// that mistakes a text for an id cannot write garbage into the row.
#include "projdb/qorvObject_C.h"

#include <bit>

#include "projdb/qorvDB_C.h"

namespace
{

uint32_t i_PartMask(qorvWordPart_E part)
{
  switch (part) {
  case qorvWordPart_E::kByte0: return 0x000000FFu;
  case qorvWordPart_E::kByte1: return 0x0000FF00u;
  case qorvWordPart_E::kHigh16: return 0xFFFF0000u;
  default: return 0xFFFFFFFFu;
  }
}

int i_PartShift(qorvWordPart_E part)
{
  return part == qorvWordPart_E::kByte1 ? 8 : part == qorvWordPart_E::kHigh16 ? 16 : 0;
}

} // namespace

qorvDB_C* qorvObject_C::GetDB() const
{
  return ObjGetOwnerDb(this);
}

void qorvObject_C::i_NoteIntChange(int word)
{
  // Links are found by their ends through an index that must follow them.
  if ((m_kind == 4 || m_kind == 5) && word <= 2)
    ObjNoteLinkEnds(this);
}

bool qorvObject_C::i_WriteBack(bool writeBack, bool stored)
{
  // A field that lives only in memory never needs the row written.
  if (writeBack && stored)
    ObjSaveToDb(this);
  return true;
}

bool qorvObject_C::SetFlagByte(uint8_t value, bool writeBack)
{
  if (m_flag == value)
    return false;
  m_flag = value;
  const qorvKindSpec_S* spec = qorvKindSpecOf(m_kind);
  return i_WriteBack(writeBack, spec && spec->m_flagStored);
}

bool qorvObject_C::SetWord(int word, int32_t value, bool writeBack)
{
  const qorvWordInfo_S* w = i_Word(word, qorvWordType_E::kInt);
  if (!w || i_Load<int32_t>(w->m_offset) == value)
    return false;
  i_Store<int32_t>(w->m_offset, value);
  i_NoteIntChange(word);
  return i_WriteBack(writeBack, w->m_stored);
}

uint8_t qorvObject_C::GetByte(int word, int which) const
{
  const auto bits = static_cast<uint32_t>(GetWord(word));
  return static_cast<uint8_t>(which == 1 ? bits >> 8 : bits);
}

bool qorvObject_C::SetByte(int word, int which, uint8_t value, bool writeBack)
{
  const qorvWordInfo_S* w = i_Word(word, qorvWordType_E::kInt);
  if (!w)
    return false;
  const auto part = which == 1 ? qorvWordPart_E::kByte1 : qorvWordPart_E::kByte0;
  const auto old = i_Load<uint32_t>(w->m_offset);
  const uint32_t bits = (old & ~i_PartMask(part)) | (uint32_t{value} << i_PartShift(part));
  if (bits == old)
    return false;
  i_Store<uint32_t>(w->m_offset, bits);
  i_NoteIntChange(word);
  return i_WriteBack(writeBack, w->m_stored);
}

uint16_t qorvObject_C::GetHalf(int word) const
{
  return static_cast<uint16_t>(static_cast<uint32_t>(GetWord(word)) >> 16);
}

bool qorvObject_C::SetHalf(int word, uint16_t value, bool writeBack)
{
  const qorvWordInfo_S* w = i_Word(word, qorvWordType_E::kInt);
  if (!w)
    return false;
  const auto old = i_Load<uint32_t>(w->m_offset);
  const uint32_t bits = (old & 0xFFFFu) | (uint32_t{value} << 16);
  if (bits == old)
    return false;
  i_Store<uint32_t>(w->m_offset, bits);
  i_NoteIntChange(word);
  return i_WriteBack(writeBack, w->m_stored);
}

bool qorvObject_C::SetDouble(int word, double value, bool writeBack)
{
  const qorvWordInfo_S* w = i_Word(word, qorvWordType_E::kDouble);
  // Compared bit for bit, so a NaN that is stored again counts as unchanged.
  if (!w || std::bit_cast<uint64_t>(i_Load<double>(w->m_offset)) == std::bit_cast<uint64_t>(value))
    return false;
  i_Store<double>(w->m_offset, value);
  return i_WriteBack(writeBack, w->m_stored);
}

const char16_t* qorvObject_C::GetText(int word) const
{
  const qorvWordInfo_S* w = i_Word(word, qorvWordType_E::kText);
  return w ? i_Load<const char16_t*>(w->m_offset) : nullptr;
}

bool qorvObject_C::SetText(int word, const char16_t* text, bool writeBack)
{
  const qorvWordInfo_S* w = i_Word(word, qorvWordType_E::kText);
  if (!w)
    return false;
  // Interned texts are equal exactly when their pointers are.
  if (qorvDB_C* db = GetDB())
    text = db->InternString(text);
  if (i_Load<const char16_t*>(w->m_offset) == text)
    return false;
  i_Store<const char16_t*>(w->m_offset, text);
  return i_WriteBack(writeBack, w->m_stored);
}

bool qorvObject_C::SetWords4And5(int32_t x, int32_t y, bool writeBack)
{
  const bool changed = SetWord(4, x, false) | SetWord(5, y, false);
  if (changed) {
    const qorvKindSpec_S* spec = qorvKindSpecOf(m_kind);
    i_WriteBack(writeBack, spec && (spec->m_words[4].m_stored || spec->m_words[5].m_stored));
  }
  return changed;
}

bool qorvObject_C::SetTimeWords0And1(zqTime_S time, bool writeBack)
{
  const bool changed = SetWord(0, static_cast<int32_t>(time.GetLow()), false) |
                       SetWord(1, static_cast<int32_t>(time.GetHigh()), false);
  if (changed) {
    const qorvKindSpec_S* spec = qorvKindSpecOf(m_kind);
    i_WriteBack(writeBack, spec && (spec->m_words[0].m_stored || spec->m_words[1].m_stored));
  }
  return changed;
}

void* qorvObject_C::GetMemo() const
{
  const qorvKindSpec_S* spec = qorvKindSpecOf(m_kind);
  return spec && spec->m_memoOffset >= 0 ? i_Load<void*>(static_cast<uint16_t>(spec->m_memoOffset)) : nullptr;
}

void qorvObject_C::SetMemo(void* p)
{
  const qorvKindSpec_S* spec = qorvKindSpecOf(m_kind);
  if (spec && spec->m_memoOffset >= 0)
    i_Store<void*>(static_cast<uint16_t>(spec->m_memoOffset), p);
}

int32_t qorvObject_C::GetColumnInt(const qorvColumn_S& col) const
{
  if (col.m_word == kFlagByteWord)
    return m_flag;
  const auto bits = static_cast<uint32_t>(GetWord(col.m_word));
  return static_cast<int32_t>((bits & i_PartMask(col.m_part)) >> i_PartShift(col.m_part));
}

void qorvObject_C::i_PutColumnInt(const qorvColumn_S& col, int32_t v)
{
  if (col.m_word == kFlagByteWord) {
    m_flag = static_cast<uint8_t>(v);
    return;
  }
  const qorvWordInfo_S* w = i_Word(col.m_word, qorvWordType_E::kInt);
  if (!w)
    return;
  const uint32_t mask = i_PartMask(col.m_part);
  const auto old = i_Load<uint32_t>(w->m_offset);
  // Byte and 16-bit fields keep only their width of what the file holds.
  const uint32_t bits = (old & ~mask) | ((static_cast<uint32_t>(v) << i_PartShift(col.m_part)) & mask);
  i_Store<uint32_t>(w->m_offset, bits);
}

void qorvObject_C::i_PutDouble(int word, double v)
{
  if (const qorvWordInfo_S* w = i_Word(word, qorvWordType_E::kDouble))
    i_Store<double>(w->m_offset, v);
}

void qorvObject_C::i_PutText(int word, const char16_t* text)
{
  if (const qorvWordInfo_S* w = i_Word(word, qorvWordType_E::kText))
    i_Store<const char16_t*>(w->m_offset, text);
}

void qorvObject_C::i_ZeroStored()
{
  const qorvKindSpec_S* spec = qorvKindSpecOf(m_kind);
  m_flag = 0;
  if (!spec)
    return;
  for (int i = 0; i < spec->m_wordCount; ++i) {
    const qorvWordInfo_S& w = spec->m_words[i];
    if (!w.m_stored || w.m_type == qorvWordType_E::kDoubleTail)
      continue;
    const std::size_t size = w.m_type == qorvWordType_E::kInt ? 4 : 8;
    std::memset(i_Data() + w.m_offset, 0, size);
  }
  // A deleted file forgets its media record; a waypoint keeps its detail level, a line
  // its segment list (they are the tracks' business).
  if (spec->m_kind == 2)
    SetMemo(nullptr);
}
