// CHistoryCombo.h: a drop-down combo box that shows a stored most-recent-first history
// (HistoryList_C) and keeps it in a section of the window profile.  Window shell
// layer; the folder picker keeps its folders in one.
#pragma once

#include <wx/combobox.h>

#include "app/shell/HistoryList_C.h"

class CHistoryCombo : public wxComboBox
{
public:
  CHistoryCombo(wxWindow* parent, int id);

  HistoryList_C& GetHistory() { return m_history; }
  // Loads the history and restores the current text (see HistoryList_C::Read); the
  // stored current text selects its entry or, when none holds it, becomes the text.
  zqStrW_C ReadHistory(const char16_t* section, const char16_t* prefix, bool keepCurrent,
                       const char16_t* currentKey);
  // Adds text first and shows it; returns its index (-1 for white space only).
  int32_t AddToHistory(const zqStrW_C& text);
  // Stores the history, adding the box's text first when addCurrent.
  void WriteHistory(bool addCurrent);

private:
  void i_Refill();

  HistoryList_C m_history;
};
