// CMediaPlayerHtmlCtrl.h: the media list's player: for each file it writes a small page
// into the project's working folder (MediaPlayerPage.h) and loads it in the embedded
// browser; the page's "cmd#name#arg" messages bring the video size and duration to the
// pane's property rows.  Full screen is a window of its own that plays the same page
// over the whole screen from where the player stood; Escape closes it and the player
// goes on from there.  Window layer over CWebBrowser2; UI thread only.
#pragma once

#include <string>

#include "app/photos/MediaPlayerPage.h"
#include "platform/ui/CWebBrowser2.h"

class CMediaFile;
class CMediaListDlg;
class wxFrame;

class CMediaPlayerHtmlCtrl : public CWebBrowser2
{
public:
  // owner may be null (no property rows to fill).
  explicit CMediaPlayerHtmlCtrl(CMediaListDlg* owner);
  bool Create(wxWindow* parent, int id);

  // Shows the file; the file shown last is not loaded again.
  void PlayMedia(const CMediaFile& media);
  // Shows a player without a file.
  void ShowEmptyPage();
  // Asks the page to show its player full screen (only while a file is loaded).
  void SetFullScreen();
  // One message of the page's channel.
  void OnChannelText(const wxString& text);

  // The page loaded last (UTF-8 path) and the last play/pause/stop the page reported.
  const std::string& GetPagePath() const { return m_pagePath; }
  MediaCommand_S::Kind GetLastEvent() const { return m_lastEvent; }
  // The full-screen window while it is open (else null).
  wxFrame* GetFullScreenWindow() const { return m_fullFrame; }
  // Closes the full-screen window (Escape does it too).
  void LeaveFullScreen();

private:
  void i_Load(bool written);

  CMediaListDlg* m_owner;
  std::string m_pagePath;
  MediaCommand_S::Kind m_lastEvent = MediaCommand_S::kNone;
  wxFrame* m_fullFrame = nullptr;
};
