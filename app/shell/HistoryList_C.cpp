// HistoryList_C.cpp: the stored most-recent-first list (HistoryList_C.h).  Profile
// reads that fail give empty values, which end a load; writes are not checked.
#include "app/shell/HistoryList_C.h"

#include <filesystem>

#include "base/util/Registry.h"

namespace
{

constexpr const char16_t* kProfileKey =
  u"Software\\Kelmora Tech - gpsQuillaneApp: 1.2.4\\Vornix GPS Zelvoran RA Vurazuz O5\\";
constexpr uint32_t kAccess = kRegKeyQueryValue | kRegKeySetValue;
// Upper bound for entry numbers when stored values are deleted; names run from <prefix>0000 to
// <prefix>0999.
constexpr int32_t kMaxStored = 1000;

bool i_IsSpace(char16_t c)
{
  return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\v' || c == u'\f';
}

zqStrW_C i_Trimmed(const zqStrW_C& text)
{
  const std::u16string& s = text.Std();
  std::size_t a = 0;
  std::size_t b = s.size();
  while (a < b && i_IsSpace(s[a]))
    ++a;
  while (b > a && i_IsSpace(s[b - 1]))
    --b;
  return zqStrW_C(s.substr(a, b - a).c_str());
}

bool i_Exists(const zqStrW_C& path)
{
  std::error_code ec;
  // The error_code overload makes an unreadable path count as missing instead of throwing.
  return std::filesystem::exists(path.ToUtf8(), ec);
}

// The stored text of a value; "" when missing.
zqStrW_C i_ReadValue(CRegistry& reg, const zqStrW_C& name)
{
  CRegEntry* e = reg.GetEntry(name.GetText());
  return e->HasValue() ? zqStrW_C(e->GetText()) : zqStrW_C();
}

} // namespace

zqStrW_C ProfileSectionKey(const char16_t* section)
{
  zqStrW_C key(kProfileKey);
  key.AppendText(section);
  return key;
}

int32_t HistoryList_C::Find(const zqStrW_C& text) const
{
  for (std::size_t i = 0; i < m_entries.size(); ++i) {
    if (m_entries[i].Std() == text.Std())
      return int32_t(i);
  }
  return -1;
}

int32_t HistoryList_C::Add(const zqStrW_C& text)
{
  // Before Read has set a section and prefix, text is appended untrimmed, with no duplicate check
  // and no limit.
  if (m_section.IsEmpty() || m_prefix.IsEmpty()) {
    m_entries.push_back(text);
    return int32_t(m_entries.size()) - 1;
  }
  const zqStrW_C entry = i_Trimmed(text);
  if (entry.IsEmpty())
    return -1;
  // The older copy is removed before inserting, so each text appears once; for example ["b","a"]
  // plus "a" gives ["a","b"].
  if (const int32_t old = Find(entry); old >= 0)
    m_entries.erase(m_entries.begin() + old);
  m_entries.insert(m_entries.begin(), entry);
  // Reapplying the limit drops the oldest entries from the end.
  SetLimit(m_limit);
  return 0;
}

void HistoryList_C::SetLimit(int32_t count)
{
  m_limit = count < 0 ? 0 : count;
  if (int32_t(m_entries.size()) > m_limit)
    m_entries.resize(std::size_t(m_limit));
}

zqStrW_C HistoryList_C::i_EntryName(int32_t index) const
{
  zqStrW_C name;
  // For example prefix "Dir" and index 7 give "Dir0007".
  name.Format(u"%s%04d", m_prefix.GetText(), index);
  return name;
}

zqStrW_C HistoryList_C::i_CurrentName() const
{
  if (!m_currentKey.IsEmpty())
    return m_currentKey;
  // The explicit current key wins, then the prefix, then "Last".
  return m_prefix.IsEmpty() ? zqStrW_C(u"Last") : m_prefix;
}

zqStrW_C HistoryList_C::Read(const char16_t* section, const char16_t* prefix, bool keepCurrent,
                             const char16_t* currentKey)
{
  // A rejected call leaves section, prefix and entries as they were.
  if (!section || !*section || !prefix)
    return zqStrW_C();
  m_section = section;
  m_prefix = prefix;
  m_currentKey = currentKey ? currentKey : u"";
  m_keepCurrent = keepCurrent;
  CRegistry reg(0);
  if (!reg.Open(ProfileSectionKey(section).GetText(), RegRoot::kCurrentUser, kAccess))
    return zqStrW_C();
  // Entries are appended to any already in the list; one skipped as missing still uses one of the
  // m_limit numbers.
  for (int32_t n = 0; n < m_limit; ++n) {
    const zqStrW_C value = i_ReadValue(reg, i_EntryName(n));
    if (value.IsEmpty())
      break;
    if (!m_skipMissing || i_Exists(value))
      m_entries.push_back(value);
  }
  return keepCurrent ? i_ReadValue(reg, i_CurrentName()) : zqStrW_C();
}

void HistoryList_C::i_DeleteFrom(int32_t index, int32_t last) const
{
  CRegistry reg(0);
  if (!reg.Open(ProfileSectionKey(m_section.GetText()).GetText(), RegRoot::kCurrentUser, kAccess))
    return;
  // Stored values are expected to be numbered without gaps, so deletion stops at the first missing
  // or empty one.
  for (int32_t n = index; n <= last; ++n) {
    CRegEntry* e = reg.GetEntry(i_EntryName(n).GetText());
    if (!e->HasValue() || zqStrW_C(e->GetText()).IsEmpty())
      break;
    e->DeleteValue();
  }
}

void HistoryList_C::Write(const zqStrW_C& current, bool addCurrent)
{
  if (m_section.IsEmpty())
    return;
  if (addCurrent)
    Add(current);
  CRegistry reg(kRegFlagCreate);
  if (!reg.Open(ProfileSectionKey(m_section.GetText()).GetText(), RegRoot::kCurrentUser, kAccess))
    return;
  const int32_t count = std::min(int32_t(m_entries.size()), m_limit + 1);
  for (int32_t n = 0; n < count; ++n)
    reg.GetEntry(i_EntryName(n).GetText())->SetText(m_entries[std::size_t(n)].GetText());
  // The handle is closed before i_DeleteFrom opens the key with its own handle.
  reg.Close();
  // Deletes the stale values after the ones just written; a list that shrank from 5 to 3 loses
  // numbers 0003 and 0004.
  i_DeleteFrom(count, kMaxStored - 1);
  // The current text is stored even when it is empty.
  if (m_keepCurrent) {
    CRegistry cur(kRegFlagCreate);
    if (cur.Open(ProfileSectionKey(m_section.GetText()).GetText(), RegRoot::kCurrentUser, kAccess))
      cur.GetEntry(i_CurrentName().GetText())->SetText(current.GetText());
  }
}

void HistoryList_C::Erase(bool deleteStored)
{
  m_entries.clear();
  if (!deleteStored || m_section.IsEmpty())
    return;
  // All numbered values go first, then the current-text value.
  i_DeleteFrom(0, kMaxStored - 1);
  CRegistry reg(0);
  if (reg.Open(ProfileSectionKey(m_section.GetText()).GetText(), RegRoot::kCurrentUser, kAccess))
    reg.GetEntry(i_CurrentName().GetText())->DeleteValue();
}
