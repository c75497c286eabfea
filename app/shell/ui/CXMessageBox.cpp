// CXMessageBox.cpp: the extended message box's window (CXMessageBox.h).  Any click in
// the box stops the countdown and gives the default button its caption back.
#include "app/shell/ui/CXMessageBox.h"

#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/display.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include "app/shell/cmdMgr_C.h"
#include "app/shell/ui/WxText.h"
#include "base/util/JsonValue_C.h"

namespace
{

// One tick for the whole file, so a test's value holds for every box created after it.
int g_tickMs = 1000;

// Any icon value other than stop, question and info gets the warning art.
wxArtID i_ArtOf(XMsgIcon icon)
{
  switch (icon) {
  case XMsgIcon::kStop:
    return wxART_ERROR;
  case XMsgIcon::kQuestion:
    return wxART_QUESTION;
  case XMsgIcon::kInfo:
    return wxART_INFORMATION;
  default:
    return wxART_WARNING;
  }
}

} // namespace

void CXMessageBox::SetTickMsForTest(int ms)
{
  // Zero or a negative value restores the 1000 ms default.
  g_tickMs = ms > 0 ? ms : 1000;
}

// An empty caption gives the title "Error".
CXMessageBox::CXMessageBox(wxWindow* owner, const zqStrW_C& text, const zqStrW_C& caption, uint32_t style,
                           const XMsgBoxParams_S& params)
  : wxDialog(owner, wxID_ANY, caption.IsEmpty() ? wxString("Error") : Wx(caption)),
    m_model(style, params)
{
  auto* col = new wxBoxSizer(wxVERTICAL);
  auto* top = new wxBoxSizer(wxHORIZONTAL);
  // The text wraps at half the primary display's client width plus 80 px: on a 1920 px wide area
  // that is 1040 px, less the icon's width and its 16 px of margins when an icon shows.
  int wrap = wxDisplay(0u).GetClientArea().GetWidth() / 2 + 80;
  if (m_model.GetIcon() != XMsgIcon::kNone) {
    const wxBitmap bmp = wxArtProvider::GetBitmap(i_ArtOf(m_model.GetIcon()), wxART_MESSAGE_BOX);
    top->Add(new wxStaticBitmap(this, kIdIcon, bmp), 0, wxALL, 8);
    wrap -= bmp.GetWidth() + 16;
  }
  auto* label = new wxStaticText(this, kIdText, wxString());
  label->SetLabelText(Wx(text));
  label->Wrap(wrap);
  top->Add(label, 1, wxALL | wxALIGN_CENTER_VERTICAL, 16);
  col->Add(top, 1, wxEXPAND);
  i_BuildRow(col);
  if (m_model.GetCheckBit()) {
    m_check = new wxCheckBox(this, XMsgBoxModel_C::kCheckId, Wx(m_model.GetCheckText()));
    col->Add(m_check, 0, wxLEFT | wxRIGHT | wxBOTTOM, 12);
  }
  SetSizerAndFit(col);
  // The box is centred after SetSizerAndFit, so it is placed at its final size.
  CentreOnParent();

  // Ids 1 and 2 let the one timer handler tell the countdown from the end of the disabled period.
  m_countdown.SetOwner(this, 1);
  m_disabled.SetOwner(this, 2);
  Bind(wxEVT_TIMER, [this](wxTimerEvent& e) {
    if (e.GetId() == 1) {
      i_OnTick();
    } else {
      // The disabled period is over: the buttons are enabled again, and so is the close box when
      // Escape has an answer.
      i_EnableButtons(true);
      Refresh();
    }
  });
  // Escape is caught in the char hook before any control sees it; other keys are skipped on, so
  // Enter still reaches the default button.
  Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& e) {
    if (e.GetKeyCode() == WXK_ESCAPE)
      i_Escape();
    else
      e.Skip();
  });
  // A title-bar close answers with the escape result. With no escape result, the close is refused
  // when it can be vetoed and answered as Cancel when it cannot.
  Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& e) {
    if (m_model.GetEscapeResult() != 0 || !e.CanVeto())
      EndModal(m_model.Result(m_model.GetEscapeResult() ? m_model.GetEscapeResult() : kIdCancel,
                              m_check && m_check->IsChecked(), false));
    else
      e.Veto();
  });
  // Skip passes the click on, so the control still gets it after the countdown stops.
  const auto stop = [this](wxMouseEvent& e) {
    i_StopCountdown();
    e.Skip();
  };
  Bind(wxEVT_LEFT_DOWN, stop);
  label->Bind(wxEVT_LEFT_DOWN, stop);
  if (m_check)
    m_check->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { i_StopCountdown(); });
  // With no escape result the close box is disabled as well, matching Escape doing nothing.
  if (m_model.GetEscapeResult() == 0)
    EnableCloseButton(false);
}

void CXMessageBox::i_BuildRow(wxSizer* col)
{
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  // Buttons are 100 DIPs wide while a countdown can change the default caption, otherwise 78.
  const wxSize size(FromDIP(m_model.GetTimeoutSec() > 0 ? 100 : 78), -1);
  const auto& buttons = m_model.GetButtons();
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    auto* b = new wxButton(this, buttons[i].id, Wx(buttons[i].caption), wxDefaultPosition, size);
    const int32_t id = buttons[i].id;
    b->Bind(wxEVT_BUTTON, [this, id](wxCommandEvent&) { i_OnButton(id); });
    row->Add(b, 0, wxLEFT | wxRIGHT, 3);
    m_buttons.push_back(b);
    // Only the button at the model's default index becomes m_default; Run uses m_default without a
    // check.
    if (int32_t(i) == m_model.GetDefaultIndex())
      m_default = b;
  }
  col->Add(row, 0, wxALIGN_CENTER | wxALL, 10);
}

int32_t CXMessageBox::Run()
{
  m_default->SetDefault();
  m_default->SetFocus();
  // The disabled period is a single shot in milliseconds: 3 seconds start a 3000 ms timer, with
  // the buttons off until it fires.
  if (m_model.GetDisabledSec() > 0) {
    i_EnableButtons(false);
    m_disabled.StartOnce(m_model.GetDisabledSec() * 1000);
  }
  if (m_model.GetTimeoutSec() > 0) {
    m_secondsLeft = m_model.GetTimeoutSec();
    m_bCounting = true;
    // The countdown starts when the box runs, not when it is built.
    m_countdown.Start(g_tickMs);
  }
  if (m_model.Beeps())
    wxBell();
  // No button ends the box with wxID_CANCEL: only an end from outside does (a quit
  // signal ends every modal dialog so).  Nobody answered, so the answer is Cancel, never
  // a button the caller might take for the user's word ("No" to saving).
  const int result = ShowModal();
  return result == wxID_CANCEL ? m_model.Result(kIdCancel, false, false) : result;
}

void CXMessageBox::i_OnTick()
{
  // Each tick shows the seconds left, then counts down. With a 5-second timeout the captions show
  // 5, 4, 3, 2 and 1, and the sixth tick ends the box with the default id, flagged as timed out.
  if (m_secondsLeft > 0) {
    m_default->SetLabel(Wx(m_model.CountdownCaption(m_secondsLeft)));
    --m_secondsLeft;
    return;
  }
  m_countdown.Stop();
  m_bCounting = false;
  EndModal(m_model.Result(m_model.GetDefaultId(), m_check && m_check->IsChecked(), true));
}

void CXMessageBox::i_StopCountdown()
{
  // Without a running countdown this changes nothing, so repeated clicks are harmless.
  if (!m_bCounting)
    return;
  m_bCounting = false;
  m_countdown.Stop();
  // The default button gets its own caption back in place of the countdown text.
  m_default->SetLabel(Wx(m_model.GetButtons()[m_model.GetDefaultIndex()].caption));
}

void CXMessageBox::i_EnableButtons(bool enable)
{
  for (wxButton* b : m_buttons)
    b->Enable(enable);
  // The close box follows the buttons only when Escape has an answer; otherwise it stays disabled
  // from construction.
  if (m_model.GetEscapeResult() != 0)
    EnableCloseButton(enable);
}

void CXMessageBox::i_Escape()
{
  // With no escape result, Escape is ignored and only a button ends the box.
  if (m_model.GetEscapeResult() != 0)
    EndModal(m_model.Result(m_model.GetEscapeResult(), m_check && m_check->IsChecked(), false));
}

void CXMessageBox::i_OnButton(int32_t id)
{
  i_StopCountdown();
  // Help does not end the box; it stays open after the command is dispatched, and nothing happens
  // when the command is not registered.
  if (id == kIdHelp) {
    // No help file here: Help opens the user manual through its command.
    cmdMgr_C* mgr = cmdMgr_C::GetInstance();
    if (mgr->IsRegistered(u"showUserManual")) {
      JsonValue_C args;
      mgr->Dispatch(u"showUserManual", &args);
    }
    return;
  }
  // The countdown was stopped above, so a pressed default button returns without the timed-out
  // flag.
  EndModal(m_model.Result(id, m_check && m_check->IsChecked(), false));
}
