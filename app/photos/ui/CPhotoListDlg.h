// CPhotoListDlg.h: the "Photo List" page of the main frame's right tab container: every
// photo of the collection in a report grid, the selected photo's preview and facts,
// and the button that removes the selected rows.  It follows the collection's selected
// photo and the notification bus, rebuilding only while its page is shown (otherwise
// the work is marked pending and done when the page is selected or gets the focus),
// and gives the photo command object the photos of its selected rows.
// Photo window layer; the work goes through CPhotoManager and photoCmdObj_C.
#pragma once

#include <cstdint>

#include <wx/panel.h>

#include "app/photos/ui/PhotoPaneUtil.h"
#include "app/shell/ui/CPane_V.h"

class CImgViewer;
class CPhoto;
class CPhotoGridListWnd;
class CPhotoPropGridWnd;
class wxBitmapButton;

class CPhotoListDlg : public wxPanel, public CPane_V
{
public:
  enum : int { kIdRemove = 1331, kIdGrid = 1157, kIdPreview = 1155, kIdProps = 1156 };

  explicit CPhotoListDlg(wxWindow* parent);
  ~CPhotoListDlg() override;

  void ResetLocalizedResources() override;
  void ClearContents() override;
  // CPane_V: the frame asks after a project was opened.
  void RefreshIfActive() override { RefreshIfActive(false); }
  // Rebuilds the grid and shows the selected photo, or marks that as pending.
  void RefreshIfActive(bool forced);
  // Makes the photo the collection's selected one and shows it, or marks that pending.
  void SelectPhoto(CPhoto* photo, bool forced);
  // Removes the selected rows' photos: one through the removal command, several after
  // question 308 without a journal line.
  void OnRemoveSelected();
  bool IsActiveTabPage() const { return IsShownTabPage(this); }

  CPhotoGridListWnd* Grid() const { return m_grid; }
  CPhotoPropGridWnd* Properties() const { return m_props; }
  CImgViewer* Preview() const { return m_preview; }
  wxBitmapButton* RemoveButton() const { return m_remove; }
  int32_t GetListenerId() const { return m_listener; }
  bool IsRefreshPending() const { return m_refreshPending; }
  bool IsShowPending() const { return m_showPending; }

private:
  static int32_t i_OnNotify(int32_t sender, int32_t code, void* data, void* user);
  void i_Notify(int32_t code, void* data);
  void i_RunPending();
  void i_UpdateRemoveButton();

  int32_t m_listener = 0;
  CPhotoGridListWnd* m_grid;
  CPhotoPropGridWnd* m_props;
  CImgViewer* m_preview;
  wxBitmapButton* m_remove;
  PaneAnchors_C m_anchors;
  bool m_closing = false; // children are going: focus events do nothing
  bool m_refreshPending = true;
  bool m_showPending = true;
  TabPageWatch_C m_watch;
};
