// CHistoryCombo.cpp: the history combo box (CHistoryCombo.h).
#include "app/shell/ui/CHistoryCombo.h"

#include "app/shell/ui/WxText.h"

CHistoryCombo::CHistoryCombo(wxWindow* parent, int id)
  : wxComboBox(parent, id, wxString(), wxDefaultPosition, wxDefaultSize, 0, nullptr, wxCB_DROPDOWN)
{
}

void CHistoryCombo::i_Refill()
{
  // Clear also empties the edit text, so it is saved first and put back with ChangeValue, which
  // sends no text event.
  const wxString text = GetValue();
  Clear();
  for (const zqStrW_C& e : m_history.GetEntries())
    Append(Wx(e));
  ChangeValue(text);
}

zqStrW_C CHistoryCombo::ReadHistory(const char16_t* section, const char16_t* prefix, bool keepCurrent,
                                    const char16_t* currentKey)
{
  const zqStrW_C current = m_history.Read(section, prefix, keepCurrent, currentKey);
  i_Refill();
  if (!current.IsEmpty()) {
    const int32_t index = m_history.Find(current);
    // A stored text with no entry in the list is shown as typed text instead of a selection.
    if (index >= 0)
      SetSelection(index);
    else
      ChangeValue(Wx(current));
  }
  return current;
}

int32_t CHistoryCombo::AddToHistory(const zqStrW_C& text)
{
  const int32_t index = m_history.Add(text);
  // A refused text (negative index) leaves the box untouched.
  if (index < 0)
    return index;
  i_Refill();
  SetSelection(index);
  return index;
}

void CHistoryCombo::WriteHistory(bool addCurrent)
{
  m_history.Write(Zq(GetValue()), addCurrent);
  // Refilled so the box shows the list in the order Write left it.
  i_Refill();
}
