// CMediaPlayerHtmlCtrl.cpp: the media player page host (CMediaPlayerHtmlCtrl.h).
#include "app/photos/ui/CMediaPlayerHtmlCtrl.h"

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
  if (!CWebBrowser2::Create(parent, id))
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

void CMediaPlayerHtmlCtrl::SetFullScreen()
{
  if (IsLoaded())
    RunScript("SetFullScreen();");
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
