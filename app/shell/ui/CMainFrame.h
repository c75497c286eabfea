// CMainFrame.h: the program's main window: the menu bar and accelerators, the tool
// bar with the display time-zone controls, the status bar, the client area's tab
// container ("LeftTabs": Google Map, Track Editor) and the docked tab container on
// the right ("WndTabs": track list, speed/altitude, photo view, photo list, media
// list), the saved layout, and the texts of the interface language.
// Shell window layer over wxAUI; the commands' rules live in FrameCmds (headless),
// the panes come from the pane factories (CPane_V.h).  It is the project document's
// window form (PrjDocViews_V) and installs the shell's own services (options,
// exit).  UI thread only.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include <wx/aui/aui.h>
#include <wx/frame.h>

#include "app/shell/FrameCmds.h"
#include "app/shell/PrjDoc_C.h"

class wxActivityIndicator;
class wxCheckBox;
class wxComboBox;
class wxStaticText;
class CPane_V;
class qorvMap_C;

class CMainFrame : public wxFrame, public PrjDocViews_V
{
public:
  CMainFrame();
  ~CMainFrame() override;
  CMainFrame(const CMainFrame&) = delete;
  CMainFrame& operator=(const CMainFrame&) = delete;

  // The one main frame, null before it is made and after it is gone.
  static CMainFrame* Get();

  // Builds the whole window (language, tabs, bars, saved layout); false on failure.
  bool CreateFrame();
  // Shows the window, in its saved place the first time one was loaded.
  void ActivateFrame();
  // After start-up showed the frame: the track editor page is in place, the photo
  // panes are empty, and the shown window has been painted once (the start project
  // opens next).  Safe to call twice.
  void Reset();
  // Lets project files dropped on the window open like Open Project.
  void AcceptDroppedFiles();
  // A project file (".qjm") opens like Open Project, after the question to save the
  // modified one; false (nothing done) for another kind of file.
  bool OpenProjectFile(const zqStrW_C& path);
  // The window comes to the front (a second start asked for it).
  void ComeForward();
  // Menus, tips, tabs, captions and panes again in the interface language.
  void ResetLocalizedResources();

  // ---- Panes ----
  wxAuiNotebook* GetLeftTabs() const { return m_leftTabs; }
  wxAuiNotebook* GetRightTabs() const { return m_rightTabs; }
  // The page of a pane name and its index in its container (-1 when not a page).
  // The pane of that name (made now when it was left for its first show).
  wxWindow* FindPane(const char* name);
  int32_t GetPageIndex(const char* name) const;
  // Makes the named page the selected one of its container.
  bool SelectPane(const char* name);
  // F6 and Shift+F6: the keyboard focus goes to the other container's page.
  void FocusNextPane();
  // The status bar's message field (0) and location field (32810).  The location
  // field widens for a text longer than its start-up width and goes back to that
  // width once a text fits it again.
  void SetMessageText(const wxString& text);
  void SetLocationText(const wxString& text);
  int GetLocationWidth() const { return m_locationWidth; }
  wxString GetMessageText() const;
  // Ready (string 0xE001).
  static wxString IdleText();

  // ---- Map views (one per map of the project; the current one is the editor page) ----
  // Makes a view of map as the new editor page (the previous one leaves the tabs but
  // stays a view); with loadImage the view gets its background.
  wxWindow* OpenMapView(qorvMap_C* map, bool loadImage);
  // The area map view shown as the editor page (null before Reset).
  wxWindow* GetAreaMapView() const { return m_activeView; }
  wxWindow* GetMapViewOf(const qorvMap_C* map) const;
  size_t GetMapViewCount() const { return m_mapViews.size(); }

  // ---- PrjDocViews_V ----
  void RefreshViews(bool reloadDest) override;
  void CloseMapViews() override;
  void ShowFirstRightPage() override;
  void OnContentImported() override;
  void SetTitle(const zqStrW_C& title) override;
  void ReloadMapPage(bool force) override;
  void OpenNewMapView(qorvMap_C* map) override;
  void HideMapPopups() override;
  using wxFrame::SetTitle;

  // The toolkit takes window and menu ids below 32767 only: command ids from 30000 up
  // are shifted down by 30000 for it (33036 is item 3036), smaller ones stay.
  static int WxIdOf(int32_t commandId);
  static int32_t CommandIdOf(int wxId);

  // The enabled state the frame shows for a command id now.
  bool IsCommandEnabled(int32_t id);

private:
  void i_CreateLeftWndTabs();
  void i_CreateMenuAndToolBar();
  void i_CreateMapToolBar();
  // The buttons of a tool-bar table, and their tips again in the interface language.
  static void i_AddTools(wxAuiToolBar* bar, const std::vector<FrameToolItem_S>& table, int side);
  static void i_ResetToolTips(wxAuiToolBar* bar, const std::vector<FrameToolItem_S>& table);
  void i_CreateDispTimeZoneCtrl();
  void i_FillDispTimeZones(const std::vector<std::pair<wxString, wxString>>& zones, size_t chosen);
  int i_LocationWidthFor(const wxString& text) const;
  void i_CreateRightWndTabsBar();
  void i_DockPanes();
  void i_LoadLayout();
  void i_SaveLayout();
  wxMenuBar* i_BuildMenuBar() const;
  void i_ResetWndTabTexts();
  void i_SetDockCaptions();
  void i_ForEachPane(void (CPane_V::*call)());
  wxWindow* i_PageNamed(const char* name) const;
  wxWindow* i_BuildPendingPane(wxAuiNotebook* tabs, size_t index);
  void i_KeepUnsavedWork();
  void i_NameControls();
  void i_PaintOnceShown();
  void i_InstallServices();
  void i_RemoveServices();

  void OnCommand(wxCommandEvent& event);
  void OnUpdateUI(wxUpdateUIEvent& event);
  void OnIdle(wxIdleEvent& event);
  void OnClose(wxCloseEvent& event);
  void OnPageChanged(wxAuiNotebookEvent& event);
  void OnStatusBarScroll(wxScrollWinEvent& event);
  void OnDropFiles(wxDropFilesEvent& event);
  void OnDispTimeZoneChanged(wxCommandEvent& event);
  void OnDaylightSaving(wxCommandEvent& event);
  void i_ApplyDispTimeZone();

  wxAuiManager m_mgr;
  wxAuiNotebook* m_leftTabs = nullptr;
  wxAuiNotebook* m_rightTabs = nullptr;
  wxAuiToolBar* m_toolBar = nullptr;
  wxAuiToolBar* m_mapToolBar = nullptr; // the map commands, beside the main tool bar
  wxStatusBar* m_statusBar = nullptr;
  int m_locationBaseWidth = 0;
  int m_locationWidth = 0;
  wxActivityIndicator* m_animate = nullptr;
  wxStaticText* m_dispTimeZoneLabel = nullptr;
  wxComboBox* m_dispTimeZoneCombo = nullptr;
  wxCheckBox* m_daylightSavingCheck = nullptr;
  bool m_bPlacementLoaded = false;
  wxRect m_placement;
  bool m_bPlacementMaximized = false;
  int32_t m_nHubId = 0;
  FrameState_S m_state;
  bool m_bStateValid = false;
  bool m_bReset = false;
  std::vector<wxWindow*> m_mapViews;                 // the document's views, oldest first
  std::vector<std::pair<const qorvMap_C*, wxWindow*>> m_viewOfMap;
  wxWindow* m_activeView = nullptr;
};

// When a project is open and the frame has an area map view, hides that view's popup
// info window and tip.  Start-up installs it as the dialogs' opening hook.
void HideMapViewPopups();
