// HistoryList_C.h: a most-recent-first list of texts kept in a section of the window
// profile, one value per entry ("<prefix>0000" the most recent), plus the current
// text under its own value.  Headless shell layer; the history combo box of the
// folder picker (ui/CHistoryCombo) shows it.  Entries compare case-sensitively:
// on Linux /a/Photos and /a/photos are distinct folders.
#pragma once

#include <cstdint>
#include <vector>

#include "base/zqSys/zqStrW_C.h"

// The registry path of a section of the window profile.
zqStrW_C ProfileSectionKey(const char16_t* section);

class HistoryList_C
{
public:
  HistoryList_C() = default;

  // Without a section the text is appended as it is (its index returned).  Otherwise
  // it is trimmed of white space (empty: -1), put first, a later equal entry removed
  // and the list cut to the limit; returns 0.
  int32_t Add(const zqStrW_C& text);
  // Keeps at most count entries from now on.
  void SetLimit(int32_t count);
  int32_t GetLimit() const { return m_limit; }
  // Loading skips entries that name no existing file or folder.
  void SetSkipMissing(bool skip) { m_skipMissing = skip; }

  // Loads "<prefix>%04d" values from the section until the first empty or missing
  // one (or the limit); with keepCurrent, returns the stored current text (value
  // currentKey; null or empty: the prefix, or "Last" without one).  An empty section
  // or a null argument loads nothing and returns "".
  zqStrW_C Read(const char16_t* section, const char16_t* prefix, bool keepCurrent,
                const char16_t* currentKey);
  // Stores the list (with addCurrent, current is added first) and, with keepCurrent,
  // current under its value; stale later values are deleted.  Nothing without a section.
  void Write(const zqStrW_C& current, bool addCurrent);
  // Empties the list; with deleteStored also the stored values.
  void Erase(bool deleteStored);

  const std::vector<zqStrW_C>& GetEntries() const { return m_entries; }
  // Index of the entry equal to text; -1 when none.
  int32_t Find(const zqStrW_C& text) const;

private:
  zqStrW_C i_EntryName(int32_t index) const;
  zqStrW_C i_CurrentName() const;
  void i_DeleteFrom(int32_t index, int32_t last) const;

  std::vector<zqStrW_C> m_entries;
  zqStrW_C m_section;
  zqStrW_C m_prefix;
  zqStrW_C m_currentKey;
  bool m_keepCurrent = true;
  bool m_skipMissing = false;
  int32_t m_limit = 100;
};
