// RegStoreTree.cpp: key tree and name rules of RegStoreTree.h.
// Platform layer.  Case folding uses ICU's simple upper-case mapping per character,
// as the registry compares names; plain ASCII names take a fast path.
#include "platform/RegStoreTree.h"

#include <algorithm>

#include <unicode/uchar.h>
#include <unicode/utf8.h>

namespace
{

// Holds the registry key tree in memory together with its name rules. Names compare ignoring case:
// pure ASCII names by upper-casing their bytes, other names by comparing their RegFoldName
// results. Every lookup, removal and duplicate check in the tree uses this comparison. RegKey_S
// searches its values and sub-keys linearly; AddSubKey inserts a new sub-key at its RegNameLess
// position, while PutValue appends new values so that they keep the order in which they were put.
// RegSplitPath and RegIsValidKeyName decide which key paths are accepted.
bool i_IsAscii(std::string_view s)
{
  return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

char i_UpperAscii(char c)
{
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// -1, 0 or 1 as a compares to b ignoring case.
int i_CompareNames(std::string_view a, std::string_view b)
{
  // This path gives the same order as the fold path, because ICU maps ASCII letters a..z to A..Z
  // in the same way. Example: "abc" against "ABD" gives -1, and a shorter name that is a prefix of
  // the other sorts first.
  if (i_IsAscii(a) && i_IsAscii(b)) {
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
      const unsigned char x = static_cast<unsigned char>(i_UpperAscii(a[i]));
      const unsigned char y = static_cast<unsigned char>(i_UpperAscii(b[i]));
      if (x != y)
        return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
  }
  const int c = RegFoldName(a).compare(RegFoldName(b));
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

template <class V> auto i_FindValue(V& values, std::string_view name) -> decltype(values.data())
{
  for (auto& v : values)
    if (RegNamesEqual(v.name, name))
      return &v;
  return nullptr;
}

template <class K> auto i_FindKey(K& keys, std::string_view name) -> decltype(keys.data())
{
  for (auto& k : keys)
    if (RegNamesEqual(k.name, name))
      return &k;
  return nullptr;
}

} // namespace

// ---- RegValue_S -------------------------------------------------------------------

RegValue_S RegValue_S::Sz(std::string_view name, std::string_view text)
{
  RegValue_S v;
  v.name = name;
  v.type = RegType::kSz;
  v.text = text;
  return v;
}

RegValue_S RegValue_S::Dword(std::string_view name, uint32_t value)
{
  RegValue_S v;
  v.name = name;
  v.type = RegType::kDword;
  v.dword = value;
  return v;
}

RegValue_S RegValue_S::Binary(std::string_view name, std::vector<uint8_t> bytes)
{
  RegValue_S v;
  v.name = name;
  v.type = RegType::kBinary;
  v.bytes = std::move(bytes);
  return v;
}

RegValue_S RegValue_S::MultiSz(std::string_view name, std::vector<std::string> items)
{
  RegValue_S v;
  v.name = name;
  v.type = RegType::kMultiSz;
  v.items = std::move(items);
  return v;
}

bool RegValue_S::SameAs(const RegValue_S& o) const
{
  // Names match ignoring case, but the data must match exactly, including the case of texts. Two
  // kNone values are equal on their names alone.
  if (!RegNamesEqual(name, o.name) || type != o.type)
    return false;
  switch (type) {
  case RegType::kSz:
    return text == o.text;
  case RegType::kDword:
    return dword == o.dword;
  case RegType::kBinary:
    return bytes == o.bytes;
  case RegType::kMultiSz:
    return items == o.items;
  case RegType::kNone:
    return true;
  }
  return false;
}

// ---- RegKey_S ---------------------------------------------------------------------

RegValue_S* RegKey_S::FindValue(std::string_view n)
{
  return i_FindValue(values, n);
}
const RegValue_S* RegKey_S::FindValue(std::string_view n) const
{
  return i_FindValue(values, n);
}
RegKey_S* RegKey_S::FindSubKey(std::string_view n)
{
  return i_FindKey(subKeys, n);
}
const RegKey_S* RegKey_S::FindSubKey(std::string_view n) const
{
  return i_FindKey(subKeys, n);
}

RegKey_S& RegKey_S::AddSubKey(std::string_view keyName)
{
  if (RegKey_S* found = FindSubKey(keyName))
    return *found;
  // lower_bound keeps subKeys sorted by RegNameLess, as long as they were sorted before.
  auto pos = std::lower_bound(subKeys.begin(), subKeys.end(), keyName,
                              [](const RegKey_S& k, std::string_view n) { return RegNameLess(k.name, n); });
  RegKey_S key;
  key.name = keyName;
  return *subKeys.insert(pos, std::move(key));
}

void RegKey_S::PutValue(const RegValue_S& value)
{
  // Replacing keeps the stored spelling of the name, so putting COUNT over Count leaves the name
  // Count with the new data.
  if (RegValue_S* old = FindValue(value.name)) {
    std::string keptName = std::move(old->name);
    *old = value;
    old->name = std::move(keptName);
    return;
  }
  values.push_back(value);
}

bool RegKey_S::RemoveValue(std::string_view valueName)
{
  auto it = std::find_if(values.begin(), values.end(),
                         [&](const RegValue_S& v) { return RegNamesEqual(v.name, valueName); });
  if (it == values.end())
    return false;
  values.erase(it);
  return true;
}

bool RegKey_S::RemoveSubKey(std::string_view keyName)
{
  auto it = std::find_if(subKeys.begin(), subKeys.end(),
                         [&](const RegKey_S& k) { return RegNamesEqual(k.name, keyName); });
  if (it == subKeys.end())
    return false;
  subKeys.erase(it);
  return true;
}

// ---- Name rules -------------------------------------------------------------------

std::string RegFoldName(std::string_view name)
{
  std::string out;
  out.reserve(name.size());
  const auto* s = reinterpret_cast<const uint8_t*>(name.data());
  const int32_t len = static_cast<int32_t>(name.size());
  int32_t i = 0;
  while (i < len) {
    const int32_t start = i;
    UChar32 c = 0;
    // On a malformed sequence U8_NEXT gives a negative c and moves i past the bad bytes.
    U8_NEXT(s, i, len, c);
    if (c < 0) {
      // Not UTF-8: keep the bytes of the broken sequence as they are.
      out.append(name.substr(static_cast<size_t>(start), static_cast<size_t>(i - start)));
      continue;
    }
    // The simple mapping gives one code point for one, so ß stays ß and is not expanded to SS.
    const UChar32 up = u_toupper(c);
    uint8_t buf[U8_MAX_LENGTH];
    int32_t n = 0;
    U8_APPEND_UNSAFE(buf, n, up); // up is a valid code point; buf holds any

    out.append(reinterpret_cast<const char*>(buf), static_cast<size_t>(n));
  }
  return out;
}

bool RegNamesEqual(std::string_view a, std::string_view b)
{
  // ASCII upper-casing keeps the length, so two ASCII names of different lengths can never match.
  // Other names may change byte length when folded: ı (two bytes) and i both fold to I.
  if (i_IsAscii(a) && i_IsAscii(b) && a.size() != b.size())
    return false;
  return i_CompareNames(a, b) == 0;
}

bool RegNameLess(std::string_view a, std::string_view b)
{
  return i_CompareNames(a, b) < 0;
}

bool RegIsValidKeyName(std::string_view name)
{
  if (name.empty())
    return false;
  for (char ch : name) {
    const unsigned char c = static_cast<unsigned char>(ch);
    // Bytes from 0x80 up pass, so UTF-8 names are allowed; only the backslash, controls below 0x20
    // and DEL are refused.
    if (c == '\\' || c < 0x20 || c == 0x7F)
      return false;
  }
  return true;
}

bool RegSplitPath(std::string_view path, std::vector<std::string_view>& names)
{
  names.clear();
  size_t start = 0;
  // The <= test lets the part after the last backslash be read. Empty parts from leading, trailing
  // or doubled backslashes are skipped, so an empty path gives no names and true.
  while (start <= path.size()) {
    size_t end = path.find('\\', start);
    if (end == std::string_view::npos)
      end = path.size();
    std::string_view part = path.substr(start, end - start);
    if (!part.empty()) {
      if (!RegIsValidKeyName(part))
        return false;
      // The views point into path, which must outlive names. After a false return, names may still
      // hold the parts read so far.
      names.push_back(part);
    }
    start = end + 1;
  }
  return true;
}
