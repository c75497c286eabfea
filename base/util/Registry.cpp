// Registry.cpp: CRegistry and CRegEntry (Registry.h) over the registry store.
// Base library.  Texts cross to the store as UTF-8 (lenient, so unpaired surrogates
// survive the round trip); a cached value keeps its full length.
#include "base/util/Registry.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "base/zqSys/zqUtf.h"

namespace
{

bool i_IsBlank(char16_t c)
{
  // Space plus tab, line feed, vertical tab, form feed and carriage return, the C-locale isspace
  // set.
  return c == u' ' || (c >= u'\t' && c <= u'\r');
}

int i_DigitValue(char16_t c)
{
  if (c >= u'0' && c <= u'9')
    return c - u'0';
  if (c >= u'a' && c <= u'z')
    return c - u'a' + 10;
  if (c >= u'A' && c <= u'Z')
    return c - u'A' + 10;
  // Letters of either case map to 10..35. Any other unit gives 99, so the `< base` tests below
  // reject it for every base.
  return 99;
}

// The C library's unsigned conversion with base 0, for 32-bit unsigned long: blanks,
// an optional sign, then 0x hex, leading-0 octal or decimal digits.  Overflow gives
// 0xFFFFFFFF; a minus sign negates modulo 2^32; no digits give 0.
uint32_t i_ParseUnsignedC(const char16_t* s)
{
  while (i_IsBlank(*s))
    ++s;
  bool negative = false;
  if (*s == u'+' || *s == u'-')
    negative = *s++ == u'-';
  int base = 10;
  // Hex is chosen only when a hex digit follows "0x". Plain "0x" is read as octal "0", which stops
  // at the x and yields 0.
  if (s[0] == u'0' && (s[1] == u'x' || s[1] == u'X') && i_DigitValue(s[2]) < 16) {
    base = 16;
    s += 2;
  } else if (s[0] == u'0') {
    // The leading 0 stays in place and is read as an octal digit, so "0" parses as 0.
    base = 8;
  }
  uint64_t value = 0;
  bool overflow = false;
  // Parsing stops at the first unit that is not a digit of the base. For example, "0129" stops at
  // the 9 and gives octal 012, which is 10.
  for (; i_DigitValue(*s) < base; ++s) {
    value = value * static_cast<uint64_t>(base) + static_cast<uint64_t>(i_DigitValue(*s));
    // Clamping keeps the next step within 64 bits, since 0xFFFFFFFF * 16 + 15 still fits.
    if (value > 0xFFFFFFFFull) {
      overflow = true;
      value = 0xFFFFFFFFull;
    }
  }
  // Overflow ignores the sign: "-99999999999" gives 0xFFFFFFFF.
  if (overflow)
    return 0xFFFFFFFFu;
  const uint32_t v = static_cast<uint32_t>(value);
  // For example, "-1" gives 0xFFFFFFFF.
  return negative ? static_cast<uint32_t>(0u - v) : v;
}

std::u16string i_Decimal(uint32_t value)
{
  char buf[16];
  const auto res = std::to_chars(buf, buf + sizeof buf, value);
  return std::u16string(buf, res.ptr);
}

} // namespace

// ---- CRegEntry: values ------------------------------------------------------------

CRegEntry::CRegEntry(CRegistry* owner, const char16_t* name) : m_pOwner(owner)
{
  // An entry made with a null name has no name, so it is never refreshed from the store and never
  // written through to it.
  if (name) {
    m_name = name;
    m_nameUtf8 = SysUtf16ToUtf8(name);
    m_bHasName = true;
  }
}

// Rereads the whole key into every cached entry before a read. This happens only when the owner
// asks for rereads and is not in cache-only mode.
void CRegEntry::i_Refresh()
{
  if (m_pOwner && m_bHasName && (m_pOwner->m_nFlags & kRegFlagReread) &&
      !(m_pOwner->m_nFlags & kRegFlagCacheOnly))
    m_pOwner->i_ReadAll();
}

// Stores only text, DWORD and binary values; other types return without writing. Multi-strings are
// stored by SetMultiText.
void CRegEntry::i_WriteThrough()
{
  if (!m_pOwner || !m_bHasName)
    return;
  RegValue_S v;
  v.name = m_nameUtf8;
  v.type = static_cast<RegType>(m_nType);
  switch (m_nType) {
  case kRegTypeSz:
    v.text = m_text.ToUtf8();
    break;
  case kRegTypeDword:
    v.dword = m_dwValue;
    break;
  case kRegTypeBinary:
    v.bytes = m_bytes;
    break;
  default:
    return;
  }
  // i_Store refuses in cache-only mode, so values loaded by i_ReadAll are not written back.
  m_pOwner->i_Store(m_nameUtf8, &v);
}

void CRegEntry::SetText(const char16_t* text)
{
  m_nType = kRegTypeSz;
  m_text = text ? text : u"";
  m_bHasValue = 1;
  i_WriteThrough();
}

// Other types are converted into the m_text cache. The returned pointer lives until m_text next
// changes.
const char16_t* CRegEntry::GetText()
{
  i_Refresh();
  switch (m_nType) {
  case kRegTypeSz:
    break;
  case kRegTypeDword:
    m_text = zqStrW_C(i_Decimal(m_dwValue));
    break;
  case kRegTypeMultiSz:
    m_text = zqStrW_C(i_JoinAll());
    break;
  case kRegTypeBinary: {
    // The bytes as they lie, read as UTF-16LE units (an odd last byte is the low half).
    std::u16string units((m_bytes.size() + 1) / 2, u'\0');
    for (size_t i = 0; i < m_bytes.size(); ++i)
      units[i / 2] = static_cast<char16_t>(units[i / 2] | (m_bytes[i] << ((i % 2) * 8)));
    m_text = zqStrW_C(units);
    break;
  }
  default:
    m_text.Empty();
    break;
  }
  return m_text.GetText();
}

void CRegEntry::SetDword(const uint32_t* value)
{
  if (!value)
    return;
  m_nType = kRegTypeDword;
  m_dwValue = *value;
  m_bHasValue = 1;
  i_WriteThrough();
}

uint32_t CRegEntry::GetDword()
{
  // Text and binary values are parsed from their text form, and GetText does its own refresh. For
  // example, text "0x10" gives 16. Other types return the stored DWORD.
  if (m_nType == kRegTypeSz || m_nType == kRegTypeBinary)
    return i_ParseUnsignedC(GetText());
  i_Refresh();
  return m_dwValue;
}

void CRegEntry::SetBinary(const void* bytes, uint32_t count)
{
  // An empty or null buffer is ignored, so the entry keeps its previous value and type.
  if (count == 0 || !bytes)
    return;
  m_nType = kRegTypeBinary;
  const auto* p = static_cast<const uint8_t*>(bytes);
  m_bytes.assign(p, p + count);
  m_bHasValue = 1;
  i_WriteThrough();
}

uint32_t CRegEntry::GetBinary(void* buffer, uint32_t size)
{
  i_Refresh();
  // Copies at most size bytes and returns how many were copied. A null buffer gives 0, so
  // BinarySize is how the needed size is found.
  const uint32_t n = std::min<uint32_t>(size, static_cast<uint32_t>(m_bytes.size()));
  if (buffer && n > 0)
    std::memcpy(buffer, m_bytes.data(), n);
  return buffer ? n : 0;
}

uint32_t CRegEntry::BinarySize()
{
  i_Refresh();
  return static_cast<uint32_t>(m_bytes.size());
}

// ---- CRegEntry: multi-strings -----------------------------------------------------

void CRegEntry::i_ParseMulti(const char16_t* buffer, int32_t length)
{
  m_items.clear();
  // The list is cleared first, so null or length <= 2 leaves it empty. For example, "\0\0" gives
  // no items.
  if (!buffer || length <= 2)
    return;
  // Dropping the list's final terminator stops it from making an empty trailing item. For example,
  // "a\0\0" with length 3 gives the single item "a".
  if (buffer[length - 1] == u'\0')
    --length;
  // Never past the given length, even when the last string has no terminator there.
  int32_t pos = 0;
  // "a\0\0b\0\0" with length 6 trims to 5 and yields "a", "", "b". An empty item in the middle
  // survives.
  while (pos < length) {
    int32_t end = pos;
    while (end < length && buffer[end] != u'\0')
      ++end;
    m_items.emplace_back(std::u16string_view(buffer + pos, static_cast<size_t>(end - pos)));
    pos = end + 1;
  }
}

std::u16string CRegEntry::i_JoinAll() const
{
  // Each item is followed by a NUL, plus one final NUL: {"a","b"} gives "a\0b\0\0", 5 units. An
  // empty list gives an empty text, not "\0".
  std::u16string joined;
  if (m_items.empty())
    return joined;
  for (const zqStrW_C& item : m_items) {
    joined.append(item.View());
    joined.push_back(u'\0');
  }
  joined.push_back(u'\0');
  return joined;
}

void CRegEntry::SetMultiText(const char16_t* buffer, int32_t length, bool keepList)
{
  // The value written is the buffer as given; the cached list follows it unless the
  // caller keeps its own list (which it has just joined into the buffer).
  std::vector<zqStrW_C> kept;
  // With keepList, the caller's list is swapped aside while the buffer is parsed for the stored
  // value, then swapped back. Only the non-keeping path sets the type.
  if (keepList)
    kept.swap(m_items);
  else
    m_nType = kRegTypeMultiSz;
  i_ParseMulti(buffer, length);
  std::vector<std::string> written;
  for (const zqStrW_C& item : m_items)
    written.push_back(item.ToUtf8());
  if (keepList)
    kept.swap(m_items);
  m_bHasValue = 1;
  // Written only for named entries. i_Store itself refuses in cache-only mode.
  if (m_pOwner && m_bHasName) {
    const RegValue_S v = RegValue_S::MultiSz(m_nameUtf8, std::move(written));
    m_pOwner->i_Store(m_nameUtf8, &v);
  }
}

int32_t CRegEntry::GetMultiCount()
{
  i_Refresh();
  return static_cast<int32_t>(m_items.size());
}

const char16_t* CRegEntry::GetMultiItem(int32_t index)
{
  i_Refresh();
  if (index < 0 || index >= static_cast<int32_t>(m_items.size()))
    return u"";
  return m_items[static_cast<size_t>(index)].GetText();
}

void CRegEntry::SetMultiItem(int32_t index, const char16_t* text)
{
  const int32_t count = static_cast<int32_t>(m_items.size());
  // index == count appends a new item; anything past that is ignored.
  if (index < 0 || index > count)
    return;
  m_nType = kRegTypeMultiSz;
  zqStrW_C item(text ? text : u"");
  if (index == count)
    m_items.push_back(std::move(item));
  else
    m_items[static_cast<size_t>(index)] = std::move(item);
  const std::u16string joined = i_JoinAll();
  // The whole value is rewritten from the joined list. keepList keeps this list as the cache.
  SetMultiText(joined.data(), static_cast<int32_t>(joined.size()), true);
}

void CRegEntry::RemoveMultiItem(int32_t index)
{
  if (index < 0 || index >= static_cast<int32_t>(m_items.size()))
    return;
  m_items.erase(m_items.begin() + index);
  const std::u16string joined = i_JoinAll();
  SetMultiText(joined.data(), static_cast<int32_t>(joined.size()), true);
}

int32_t CRegEntry::GetMultiLength(bool noRefresh)
{
  if (!noRefresh)
    i_Refresh();
  // Counts units of the joined form, terminators included, from the cached list whatever the type;
  // an empty list gives 0.
  return static_cast<int32_t>(i_JoinAll().size());
}

char16_t* CRegEntry::JoinMulti(char16_t* buffer, int32_t size)
{
  i_Refresh();
  if (!buffer || size <= 0)
    return buffer;
  // The buffer always starts out terminated, so a value that is not a multi-string reads as an
  // empty text.
  buffer[0] = u'\0';
  if (m_nType != kRegTypeMultiSz)
    return buffer;
  int32_t pos = 0;
  for (const zqStrW_C& item : m_items) {
    const int32_t len = item.GetLength();
    // pos + len + 1 < size leaves room for the final terminator. For example, size 8 with "abc"
    // and "de" fills "abc\0de\0" and ends at pos 7, where the last NUL goes.
    if (pos + len + 1 < size) { // the string, its terminator and the final one fit
      std::copy_n(item.GetText(), len, buffer + pos);
      pos += len;
      buffer[pos++] = u'\0';
      continue;
    }
    // Cut this string to what is left, keep its terminator, drop the rest.
    const int32_t n = std::max(0, size - pos - 2);
    std::copy_n(item.GetText(), n, buffer + pos);
    pos += n;
    buffer[pos++] = u'\0';
    break;
  }
  // pos can reach size only after a cut string, whose terminator already sits in the last unit.
  if (pos < size)
    buffer[pos] = u'\0';
  return buffer;
}

// ---- CRegEntry: whole entries -----------------------------------------------------

void CRegEntry::AssignEntry(CRegEntry& other)
{
  // This entry takes over other's name only when it has none of its own.
  if (!m_bHasName && other.m_bHasName) {
    m_name = other.m_name;
    m_nameUtf8 = other.m_nameUtf8;
    m_bHasName = true;
  }
  switch (other.m_nType) {
  case kRegTypeSz: {
    // The value is copied out first, because the setter replaces this entry's members and other
    // may be this entry.
    const zqStrW_C text = other.m_text; // other may be this entry
    SetText(text.GetText());
    break;
  }
  case kRegTypeDword: {
    const uint32_t v = other.m_dwValue;
    SetDword(&v);
    break;
  }
  case kRegTypeBinary: {
    const std::vector<uint8_t> bytes = other.m_bytes;
    SetBinary(bytes.data(), static_cast<uint32_t>(bytes.size()));
    break;
  }
  case kRegTypeMultiSz: {
    const std::u16string joined = other.i_JoinAll();
    SetMultiText(joined.data(), static_cast<int32_t>(joined.size()), false);
    break;
  }
  // An unset or unknown type in other leaves this entry unchanged.
  default:
    break;
  }
}

bool CRegEntry::DeleteValue()
{
  // The cached flag is cleared even when nothing can be stored. The cached value itself stays.
  m_bHasValue = 0;
  if (!m_pOwner || !m_bHasName)
    return false;
  return m_pOwner->i_Store(m_nameUtf8, nullptr);
}

// ---- CRegistry --------------------------------------------------------------------

CRegistry::CRegistry(uint32_t flags) : m_nFlags(flags) {}

CRegistry::~CRegistry()
{
  Close();
}

bool CRegistry::Open(const char16_t* path, RegRoot root, uint32_t access, bool reopen)
{
  const zqStrW_C newPath(path ? path : u"");
  const std::string pathUtf8 = newPath.ToUtf8();
  if (!reopen) {
    // A different path, compared with RegNamesEqual on UTF-8, drops every cached entry. Reopens
    // keep both path and root.
    if (m_bHasPath && !RegNamesEqual(m_path.ToUtf8(), pathUtf8)) {
      m_entries.clear();
      m_path.Empty();
      m_bHasPath = false;
    }
    if (!m_bHasPath) {
      m_path = newPath;
      m_bHasPath = true;
    }
    m_hRoot = root;
  }
  // Closing first means a failed open leaves the registry closed.
  Close();
  // In keep-closed mode, the first open asks for create and query access so i_ReadAll can list
  // values. Later reopens ask for what their operation needs.
  if ((m_nFlags & kRegFlagKeepClosed) && !reopen)
    access = kRegKeyCreateSubKey | kRegKeyQueryValue;
  else if (m_nFlags & kRegFlagCreate)
    access |= kRegKeyCreateSubKey;

  RegStore_C& store = RegStore_C::ForRoot(root);
  // The key must already exist, or be creatable when the create flag is set.
  const bool opened = store.KeyExists(pathUtf8) ||
                      ((m_nFlags & kRegFlagCreate) && store.CreateKey(pathUtf8) == RegStatus::kOk);
  if (!opened)
    return false;
  m_bOpen = true;
  m_pStore = &store;
  m_openPath = pathUtf8;
  m_openAccess = access;
  // A first open loads every value into the cache; a reopen only restores the handle state.
  return reopen ? true : i_ReadAll();
}

CRegEntry* CRegistry::GetEntry(const char16_t* name)
{
  const char16_t* n = name ? name : u"";
  const std::string key = SysUtf16ToUtf8(n);
  // The newest entries are searched first. A missing name gets a new entry, with a null name
  // treated as "". Entries are held by unique_ptr, so returned pointers stay valid until a path
  // change clears the list.
  for (auto it = m_entries.rbegin(); it != m_entries.rend(); ++it)
    if ((*it)->m_bHasName && RegNamesEqual((*it)->m_nameUtf8, key))
      return it->get();
  m_entries.push_back(std::make_unique<CRegEntry>(this, n));
  return m_entries.back().get();
}

CRegEntry* CRegistry::GetEntryAt(int32_t index) const
{
  // Entries are indexed in creation order; an index out of range gives null.
  if (index < 0 || index >= static_cast<int32_t>(m_entries.size()))
    return nullptr;
  return m_entries[static_cast<size_t>(index)].get();
}

void CRegistry::i_ReadValue(const RegValue_S& value)
{
  const std::u16string name = SysUtf8ToUtf16(value.name);
  // Each stored value is routed to its entry through the setters, and the entry is created if
  // needed.
  CRegEntry* entry = GetEntry(name.c_str());
  switch (value.type) {
  case RegType::kSz:
    entry->SetText(SysUtf8ToUtf16(value.text).c_str());
    break;
  case RegType::kBinary:
    entry->SetBinary(value.bytes.data(), static_cast<uint32_t>(value.bytes.size()));
    break;
  case RegType::kDword:
    entry->SetDword(&value.dword);
    break;
  case RegType::kMultiSz: {
    std::u16string joined;
    for (const std::string& item : value.items) {
      joined += SysUtf8ToUtf16(item);
      joined.push_back(u'\0');
    }
    joined.push_back(u'\0');
    // No items gives length 0 and an empty list. Otherwise the length includes the final NUL,
    // which i_ParseMulti trims.
    entry->SetMultiText(joined.data(), value.items.empty() ? 0 : static_cast<int32_t>(joined.size()), false);
    break;
  }
  // A value of no type still creates its entry through GetEntry, but sets nothing.
  case RegType::kNone:
    break;
  }
}

bool CRegistry::i_ReadAll()
{
  const uint32_t saved = m_nFlags;
  // A reopen does not call i_ReadAll, so this does not recurse.
  if ((saved & kRegFlagKeepClosed) && !m_bOpen && m_bHasPath)
    Open(m_path.GetText(), m_hRoot, kRegKeyQueryValue, true);
  std::vector<RegValue_S> values;
  const bool ok = m_bOpen && (m_openAccess & kRegKeyQueryValue) &&
                  m_pStore->ListValues(m_openPath, values) == RegStatus::kOk;
  if (ok) {
    // The entries' setters must neither write back nor close the key meanwhile.
    m_nFlags = (saved | kRegFlagCacheOnly) & ~static_cast<uint32_t>(kRegFlagKeepClosed);
    for (const RegValue_S& v : values)
      i_ReadValue(v);
    // The caller's flags come back once loading is done.
    m_nFlags = saved;
  }
  // In keep-closed mode the key is closed after reading, whether or not the read succeeded.
  if (saved & kRegFlagKeepClosed)
    Close();
  return ok;
}

bool CRegistry::i_EnsureOpen(uint32_t access)
{
  // Outside keep-closed mode this reports true even when closed, which is why i_Store checks
  // m_bOpen itself.
  if ((m_nFlags & kRegFlagKeepClosed) && !m_bOpen)
    return m_bHasPath && Open(m_path.GetText(), m_hRoot, access, true);
  return true;
}

bool CRegistry::i_Store(const std::string& name, const RegValue_S* value)
{
  if (m_nFlags & kRegFlagCacheOnly)
    return false;
  const bool keepClosed = (m_nFlags & kRegFlagKeepClosed) != 0;
  // Keep-closed mode opens with set-value access for this one write; otherwise the key must
  // already be open.
  if (keepClosed ? !i_EnsureOpen(kRegKeySetValue) : !m_bOpen)
    return false;
  // A null value deletes the named value instead of setting it.
  const bool ok = m_bOpen && (m_openAccess & kRegKeySetValue) &&
                  (value ? m_pStore->SetValue(m_openPath, *value)
                         : m_pStore->DeleteValue(m_openPath, name)) == RegStatus::kOk;
  // Closed again after the write, whatever the result.
  if (keepClosed)
    Close();
  return ok;
}

void CRegistry::Close()
{
  // Only the handle state is dropped. The path, root and entries stay, so a reopen can restore
  // access.
  m_bOpen = false;
  m_pStore = nullptr;
  m_openPath.clear();
  m_openAccess = 0;
}

bool CRegistry::DeleteKey()
{
  bool ok = false;
  // Deletes the whole tree at the remembered path, even when not open. The cached entries are
  // kept.
  if (m_bHasPath)
    ok = RegStore_C::ForRoot(m_hRoot).DeleteKeyTree(m_path.ToUtf8()) == RegStatus::kOk;
  Close();
  return ok;
}

bool CRegistry::HasSubKey(const char16_t* name)
{
  // Needs an open key; a null or empty name gives false.
  if (!m_bOpen || !name || !*name)
    return false;
  // The subkey path is the open path joined with a backslash.
  return m_pStore->KeyExists(m_openPath + "\\" + SysUtf16ToUtf8(name));
}

bool CRegistry::CanOpenKey(const char16_t* path, RegRoot root)
{
  // Checks any path in the given root's store, independent of this registry's state; a null path
  // counts as "".
  return RegStore_C::ForRoot(root).KeyExists(SysUtf16ToUtf8(path ? path : u""));
}
