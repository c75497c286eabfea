// CMediaListDlg.h: the "Media List" page of the main frame's right tabs: the media grid
// (a virtual report list, several rows selectable), the player of the selected file,
// its property rows (name, date/time, video size, duration), the full-screen and
// remove buttons.  Rows come from MediaGridModel_C; the pane keeps the collection's
// selected media file and the bus in step.  Work asked for while the page is hidden
// waits until the page shows or gets the focus.
#pragma once

#include <vector>

#include <wx/listctrl.h>
#include <wx/panel.h>
#include <wx/propgrid/propgrid.h>

#include "app/photos/MediaGridModel.h"
#include "app/shell/ui/CPane_V.h"

class CMediaFile;
class CMediaPlayerHtmlCtrl;
class wxBitmapButton;

// The media grid: one row per media file; announces the focused file (event 6) when a
// mouse button or a key is released.
class CMediaGridListWnd : public wxListView
{
public:
  CMediaGridListWnd(wxWindow* parent, int id, MediaGridModel_C& model);
  ~CMediaGridListWnd() override;
  void FillGrid();
  void ResetLocalizedResources();
  // The focused row's file while the collection holds it.
  CMediaFile* FocusedMedia() const;
  std::vector<CMediaFile*> SelectedMedia() const;
  // Focuses and selects media's row alone; false when no row shows it.
  bool SelectMedia(const CMediaFile* media);
  int32_t GetSenderId() const { return m_sender; }

private:
  wxString OnGetItemText(long item, long column) const override;
  void i_AnnounceFocus();

  MediaGridModel_C& m_model;
  int32_t m_sender;
};

// The four property rows of the selected file: read-only, the header column 80 pixels.
class CMediaPropGridWnd : public wxPropertyGrid
{
public:
  CMediaPropGridWnd(wxWindow* parent, int id);
  // Empties the values; the next file shown is shown in full.
  void ResetGrid();
  // The name and date/time of media (nothing for the file already shown, whose
  // reported size and duration stay); none empties the values.
  void ShowMedia(const CMediaFile* media);
  void SetMediaInfo(const wxString& size, const wxString& duration);
  void ResetLocalizedResources();
  wxString GetRowValue(int row) const;

private:
  wxPGProperty* i_Row(int row) const;

  zqStrW_C m_shownPath;
};

class CMediaListDlg : public wxPanel, public CPane_V
{
public:
  enum : int { kIdGrid = 1288, kIdPlayer = 1290, kIdPropGrid = 1291, kIdFullScreen = 1292, kIdRemove = 1293 };

  explicit CMediaListDlg(wxWindow* parent);
  ~CMediaListDlg() override;

  void SelectMedia(CMediaFile* media, bool force);
  void RefreshMediaList(bool force);
  void UpdateButtons();
  void ResetLocalizedResources() override;
  void RefreshIfActive() override;
  void ClearContents() override;
  // The buttons' work (tests call them as a click does).
  void FullScreen();
  void RemoveSelected();

  CMediaGridListWnd* Grid() const { return m_grid; }
  CMediaPropGridWnd* PropGrid() const { return m_props; }
  CMediaPlayerHtmlCtrl* Player() const { return m_player; }
  wxBitmapButton* FullScreenButton() const { return m_fullScreen; }
  wxBitmapButton* RemoveButton() const { return m_remove; }
  bool IsRefreshPending() const { return m_refreshPending; }
  bool IsSelectionPending() const { return m_selectionPending; }

private:
  static int32_t i_OnNotify(int32_t sender, int32_t code, void* data, void* user);
  void i_Notify(int32_t code, void* data);
  void i_DoPending();
  void i_Layout();

  int32_t m_listener = 0;
  MediaGridModel_C m_model;
  CMediaGridListWnd* m_grid;
  CMediaPlayerHtmlCtrl* m_player;
  wxBitmapButton* m_fullScreen;
  wxBitmapButton* m_remove;
  CMediaPropGridWnd* m_props;
  bool m_refreshPending = true;
  bool m_selectionPending = true;
};

// The page factory under "mediaList".
wxWindow* CreateMediaListPane(wxWindow* parent);
// Registers the media list page with the main frame's pane registry.
void RegisterMediaPanes();
