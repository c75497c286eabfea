// CMediaPlayerHtmlCtrl.cpp: the media player page host (CMediaPlayerHtmlCtrl.h).
#include "app/photos/ui/CMediaPlayerHtmlCtrl.h"

#include <wx/frame.h>
#include <wx/sizer.h>

#include "app/photos/CMediaFile.h"
#include "app/photos/ui/CMediaListDlg.h"
#include "app/shell/LocalizedString.h"
#include "app/shell/ShellUi_V.h"
#include "app/shell/ui/WxText.h"
#include "projdb/project/PrjMgr_C.h"

namespace
{

// The counters and the last file live for the whole run, whichever pane plays.
MediaPlayerPages_C& i_Pages()
{
  static MediaPlayerPages_C pages;
  return pages;
}

zqStrW_C i_Folder()
{
  return PrjMgr_C::GetInstance()->GetActiveProjectFolder();
}

} // namespace

CMediaPlayerHtmlCtrl::CMediaPlayerHtmlCtrl(CMediaListDlg* owner) : m_owner(owner)
{
}

bool CMediaPlayerHtmlCtrl::Create(wxWindow* parent, int id)
{
  // The player's web view starts when its page is first shown, not with the main window.
  if (!CWebBrowser2::CreateDeferred(parent, id))
    return false;
  AddScriptMessageHandler(kMediaChannelName, [this](const wxString& text) { OnChannelText(text); });
  return true;
}

void CMediaPlayerHtmlCtrl::PlayMedia(const CMediaFile& media)
{
  bool written = false;
  const bool ok = i_Pages().WriteMediaPage(media, i_Folder(), m_pagePath, written);
  if (written)
    i_Load(ok);
}

void CMediaPlayerHtmlCtrl::ShowEmptyPage()
{
  i_Load(i_Pages().WriteEmptyPage(i_Folder(), m_pagePath));
}

// A page that could not be written is still loaded: the browser shows why it failed.
void CMediaPlayerHtmlCtrl::i_Load(bool written)
{
  m_lastEvent = MediaCommand_S::kNone;
  if (!written) {
    zqStrW_C text;
    text.Format(LoadLocalizedText("text:FileWriteError").GetText(), zqStrW_C::FromUtf8(m_pagePath).GetText());
    ShellMessageBox(text.GetText(), kMbOk | kMbIconError);
  }
  LoadFile(m_pagePath);
}

// The page answers where its file stands ("seconds;playing"), or "" without one.
void CMediaPlayerHtmlCtrl::SetFullScreen()
{
  wxString state;
  if (m_fullFrame || !IsLoaded() || !RunScript("SetFullScreen();", &state) || state.empty())
    return;
  double at = 0;
  if (!state.BeforeFirst(';').ToCDouble(&at))
    return;
  const bool playing = state.AfterFirst(';') == "1";
  m_fullFrame = new wxFrame(nullptr, wxID_ANY, wxGetTopLevelParent(this)->GetLabel(), wxDefaultPosition,
                            wxDefaultSize, wxBORDER_NONE);
  m_fullFrame->SetBackgroundColour(*wxBLACK);
  auto* browser = new CWebBrowser2;
  browser->Create(m_fullFrame, wxID_ANY);
  auto* fill = new wxBoxSizer(wxVERTICAL);
  fill->Add(browser, 1, wxEXPAND);
  m_fullFrame->SetSizer(fill);
  // Starts the page's file where the player stood.
  const wxString start = wxString::Format(
    "function zvStart() { Player.currentTime = %s; %s }"
    "if (Player.readyState > 0) zvStart(); else Player.addEventListener('loadedmetadata', zvStart);",
    wxString::FromCDouble(at), playing ? "Player.play();" : "");
  browser->SetLoadedHandler([browser, start](const wxString&) { browser->RunScript(start); });
  m_fullFrame->Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& e) {
    if (e.GetKeyCode() == WXK_ESCAPE)
      CallAfter([this] { LeaveFullScreen(); });
    else
      e.Skip();
  });
  m_fullFrame->Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { LeaveFullScreen(); });
  browser->LoadFile(m_pagePath);
  m_fullFrame->ShowFullScreen(true);
}

// The player goes on from where the full-screen window stood.
void CMediaPlayerHtmlCtrl::LeaveFullScreen()
{
  if (!m_fullFrame)
    return;
  wxString at;
  auto* browser = dynamic_cast<CWebBrowser2*>(m_fullFrame->GetSizer()->GetItem(size_t(0))->GetWindow());
  if (browser && browser->RunScript("String(Player.currentTime)", &at) && !at.empty()) {
    double seconds = 0;
    if (at.ToCDouble(&seconds))
      RunScript("Player.currentTime = " + wxString::FromCDouble(seconds) + ";");
  }
  m_fullFrame->Destroy();
  m_fullFrame = nullptr;
}

void CMediaPlayerHtmlCtrl::OnChannelText(const wxString& text)
{
  const MediaCommand_S cmd = ParseMediaChannel(Zq(text));
  switch (cmd.m_kind) {
  case MediaCommand_S::kMediaInfo:
    if (m_owner)
      m_owner->PropGrid()->SetMediaInfo(Wx(cmd.m_size), Wx(cmd.m_duration));
    break;
  case MediaCommand_S::kPlay:
  case MediaCommand_S::kPause:
  case MediaCommand_S::kStop: m_lastEvent = cmd.m_kind; break;
  default: break;
  }
}
