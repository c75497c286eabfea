// CPhotoMgrDlg.h: the "Photo View" page of the main frame's right tab container: one
// photo at a time, the collection's selected one, with the thumbnail strip above a
// large preview, its file name, date and time, and an edit box for its title; buttons
// step to the previous or next photo, turn the photo file left or right and remove it.
// Like the photo list pane it does its work only while its page is shown.  The title
// edit remembers whose title it holds: a change is stored into that photo 2 s after the
// last keystroke, when the edit loses the focus, and before another photo is shown.
// Photo window layer; the work goes through CPhotoManager and the frame's removal.
#pragma once

#include <cstdint>

#include <wx/panel.h>
#include <wx/timer.h>

#include "app/photos/ui/PhotoPaneUtil.h"
#include "app/shell/ui/CPane_V.h"
#include "base/zqSys/zqStrW_C.h"

class CImgViewer;
class CPhoto;
class CPhotoListWnd;
class wxBitmapButton;
class wxStaticText;
class wxTextCtrl;

class CPhotoMgrDlg : public wxPanel, public CPane_V
{
public:
  enum : int { kIdStrip = 1149, kIdPreview = 1155, kIdPrev = 1157, kIdNext = 1158, kIdName = 1151, kIdDate = 1152,
               kIdRotateLeft = 1150, kIdRotateRight = 1154, kIdRemove = 1156, kIdTitleCaption = 1153,
               kIdTitle = 1076, kTitleTimer = 20 };
  static constexpr int kTitleDelayMs = 2000;

  explicit CPhotoMgrDlg(wxWindow* parent);
  ~CPhotoMgrDlg() override;

  void ResetLocalizedResources() override;
  void ClearContents() override;
  void RefreshIfActive() override { RefreshIfActive(false); }
  void RefreshIfActive(bool forced);
  // Makes the photo the collection's selected one and shows it, or marks that pending.
  void ShowPhoto(CPhoto* photo, bool forced);
  void UpdateButtons();
  bool IsActiveTabPage() const { return IsShownTabPage(this); }

  void OnPrevPhoto();
  void OnNextPhoto();
  void OnRotateLeft() { i_Rotate(true); }
  void OnRotateRight() { i_Rotate(false); }
  void OnRemovePhoto();
  // Stores an edited title into the photo whose title the edit holds; with broadcast,
  // event 11 follows.  False when nothing changed.
  bool StoreTitle(bool broadcast);
  // The title timer's work (what its tick does).
  void OnTitleTimer();

  int32_t GetListenerId() const { return m_listener; }
  CPhotoListWnd* Strip() const { return m_strip; }
  CImgViewer* Preview() const { return m_preview; }
  wxTextCtrl* TitleEdit() const { return m_title; }
  bool IsRefreshPending() const { return m_refreshPending; }
  bool IsShowPending() const { return m_showPending; }
  bool IsTitleTimerRunning() const { return m_timer.IsRunning(); }

private:
  static int32_t i_OnNotify(int32_t sender, int32_t code, void* data, void* user);
  void i_Notify(int32_t code, void* data);
  void i_RunPending();
  void i_Rotate(bool left);
  void i_TitleChanged();
  void i_Step(bool next);
  wxBitmapButton* i_Button(int id, const char* icon, int size);

  int32_t m_listener = 0;
  CPhotoListWnd* m_strip;
  CImgViewer* m_preview;
  wxBitmapButton* m_prev;
  wxBitmapButton* m_next;
  wxBitmapButton* m_rotateLeft;
  wxBitmapButton* m_rotateRight;
  wxBitmapButton* m_remove;
  wxStaticText* m_name;
  wxStaticText* m_date;
  wxStaticText* m_titleCaption;
  wxTextCtrl* m_title;
  wxTimer m_timer;
  zqStrW_C m_titlePath; // the photo whose title the edit holds
  PaneAnchors_C m_anchors;
  bool m_closing = false; // children are going: focus events do nothing
  bool m_refreshPending = true;
  bool m_showPending = true;
  TabPageWatch_C m_watch;
};
