// CPDlg.cpp: the progress window (CPDlg.h).  Updates compare before they touch GTK:
// an operation may report a million times, and only changes cost a redraw.
#include "platform/ui/CPDlg.h"

#include <algorithm>

#include <wx/button.h>
#include <wx/gauge.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

// The window has no parent; besides its caption, it has a system menu, a close box and a resizable
// border.
CPDlg::CPDlg(const wxString& caption, const wxString& buttonText, const wxString& line1,
             const wxString& line2)
  : wxDialog(nullptr, wxID_ANY, caption, wxDefaultPosition, wxDefaultSize,
             wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER),
    m_buttonText(buttonText)
{
  auto* col = new wxBoxSizer(wxVERTICAL);
  // The labels are fixed at 440 pixels and cut long text with an ellipsis, so changing text never
  // resizes the window.
  const long labelStyle = wxST_NO_AUTORESIZE | wxST_ELLIPSIZE_END;
  m_line1 = new wxStaticText(this, kIdLine1, wxString(), wxDefaultPosition, wxSize(440, -1), labelStyle);
  m_line2 = new wxStaticText(this, kIdLine2, wxString(), wxDefaultPosition, wxSize(440, -1), labelStyle);
  m_line1->SetLabelText(line1);
  m_line2->SetLabelText(line2);
  // The gauge starts with a range of 100; SetBar replaces it.
  m_bar = new wxGauge(this, kIdBar, 100, wxDefaultPosition, wxSize(440, 22));
  m_button = new wxButton(this, kIdButton, buttonText);
  m_button->SetDefault();
  col->Add(m_line1, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 10);
  col->Add(m_line2, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 6);
  col->Add(m_bar, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 10);
  col->Add(m_button, 0, wxALIGN_CENTER | wxALL, 10);
  SetSizerAndFit(col);
  CentreOnScreen();

  m_button->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { i_Cancel(); });
  // Escape, Return and keypad Enter cancel; every other key goes on to normal handling.
  Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& e) {
    if (e.GetKeyCode() == WXK_ESCAPE || e.GetKeyCode() == WXK_RETURN || e.GetKeyCode() == WXK_NUMPAD_ENTER)
      i_Cancel();
    else
      e.Skip();
  });
  // The close box cancels too; the window stays until its owner ends it.
  Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& e) {
    // A close that can be vetoed only cancels; a forced close destroys the window.
    if (e.CanVeto()) {
      i_Cancel();
      e.Veto();
    } else {
      Destroy();
    }
  });
}

void CPDlg::i_Cancel()
{
  m_bCancelled = true;
  // Only the flag and the button label change; the window stays open.
  m_button->SetLabel(m_buttonText);
}

void CPDlg::SetLine(int line, const wxString& text)
{
  // Line numbers other than 1 and 2 are ignored.
  wxStaticText* label = line == 1 ? m_line1 : line == 2 ? m_line2 : nullptr;
  if (label && label->GetLabelText() != text)
    label->SetLabelText(text);
}

void CPDlg::SetBar(int pos, int range)
{
  // The range is at least 1 and pos is clamped into it: SetBar(150, 100) shows a full bar, and
  // SetBar(5, 0) gives range 1 with pos 1.
  range = std::max(range, 1);
  pos = std::clamp(pos, 0, range);
  if (m_bar->GetRange() != range)
    m_bar->SetRange(range);
  if (m_bar->GetValue() != pos)
    m_bar->SetValue(pos);
}

void CPDlg::HideButton()
{
  // Layout after hiding lets the sizer close the gap; a button already hidden is left as it is.
  if (m_button->IsShown()) {
    m_button->Hide();
    Layout();
  }
}
