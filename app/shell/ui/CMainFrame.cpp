// CMainFrame.cpp: the main window (CMainFrame.h).  Shell window layer.
#include "app/shell/ui/CMainFrame.h"

#include <algorithm>

#include <wx/activityindicator.h>
#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/image.h>
#include <wx/intl.h>
#include <wx/menu.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>

#include "app/shell/DebugLog.h"
#include "app/shell/FrameLayout.h"
#include "app/shell/FrameServices.h"
#include "app/shell/LocalizedString.h"
#include "app/shell/NotifyHub_C.h"
#include "app/shell/Options.h"
#include "app/shell/OptionsDlgModel.h"
#include "app/shell/PaneTable.h"
#include "app/shell/TimeZoneList_C.h"
#include "app/shell/prjCmdObj_C.h"
#include "app/shell/toolCmdObj_C.h"
#include "app/shell/ui/CAreaMapView_V.h"
#include "app/shell/ui/COptionsDlg.h"
#include "app/shell/ui/CPane_V.h"
#include "app/shell/ui/WxText.h"
#include "base/zqSys/zqPtrList_C.h"
#include "platform/ZvPaths.h"
#include "platform/ui/ZvAccessible.h"
#include "platform/ui/ZvApp_C.h"
#include "platform/ui/ZvTextFit.h"
#include "projdb/PrjDB_C.h"
#include "projdb/qorvMap_C.h"
#include "projdb/project/PrjMgr_C.h"

namespace
{

constexpr const char16_t* kAppTitle = u"Vornix GPS Zelvoran RA Vurazuz O5";
constexpr const char* kLeftTabsName = "LeftTabs";
constexpr const char* kWndTabsName = "WndTabs";
constexpr const char* kToolBarName = "ToolBar";
constexpr const char* kMapToolBarName = "MapToolBar";
constexpr int kToolSide = 32;
constexpr int kMapToolSide = 16;
constexpr int kWndTabsWidth = 400;
constexpr int kMinTrackSize = 200;
// How long the first reset waits for the window manager to put the window on the screen
// (start-up's own bound: a display without a manager maps it at once).
constexpr int kOnScreenWaitMs = 10000;
constexpr int kStatusHeight = 25;
constexpr int32_t kIdShift = 30000;
constexpr int32_t kShiftedLowest = 2000; // the lowest command id is 32771
constexpr const char16_t* kLocationText = u"    Location Info     ";

CMainFrame* g_frame = nullptr;

void i_Trace(const char16_t* step)
{
  WriteDebugLog(step);
}

// The caption of a menu item: the translated text before its tab, then the shortcut
// as the toolkit spells it (from the English text) when the accelerator table holds
// it; other shortcut texts are dropped, as they would take the key from every control
// of the window.
wxString i_MenuLabel(const FrameMenuItem_S& item)
{
  wxString label = Wx(MenuCaption(item));
  const int tab = label.Find('\t');
  if (tab != wxNOT_FOUND)
    label = label.Left(static_cast<size_t>(tab));
  const wxString english = Wx(item.text ? item.text : u"");
  const int englishTab = english.Find('\t');
  if (englishTab == wxNOT_FOUND)
    return label;
  for (const FrameAccel_S& a : GetFrameAccelTable())
    if (a.id == item.id)
      return label + english.Mid(static_cast<size_t>(englishTab));
  return label;
}

wxString i_Caption(const PaneInfo_S& pane)
{
  return Wx(TextOr(pane.captionId, pane.caption));
}

// A notebook measures all its tabs again, each through a new drawing context, for every
// page it gets.  The height of a row of tabs depends on the font, not on the captions
// (the tab art measures a fixed text for it), and none has a picture: the frame measures
// it once and gives it to both notebooks.
int i_TabRowHeight(wxAuiNotebook* tabs)
{
  wxAuiNotebookPage page;
  page.window = nullptr;
  page.caption = "X";
  page.active = true;
  page.hover = false;
  wxAuiNotebookPageArray pages;
  pages.Add(page);
  return tabs->GetArtProvider()->GetBestTabCtrlSize(tabs, pages, wxDefaultSize);
}

wxString i_ZoneLabelText()
{
  return Wx(TextOr(115, u"Display Time Zone:"));
}

wxString i_DaylightText()
{
  return Wx(TextOr(412, u"Daylight Saving Time"));
}

uint16_t i_SystemLanguage()
{
  const int lang = wxLocale::GetSystemLanguage();
  if (lang == wxLANGUAGE_UNKNOWN || lang == wxLANGUAGE_DEFAULT)
    return 1033;
  return LanguageIdFromLocaleName(std::string(wxLocale::GetLanguageCanonicalName(lang).utf8_str()));
}

} // namespace

int CMainFrame::WxIdOf(int32_t commandId)
{
  return commandId >= kIdShift ? commandId - kIdShift : commandId;
}

int32_t CMainFrame::CommandIdOf(int wxId)
{
  return wxId >= kShiftedLowest && wxId < kIdShift ? wxId + kIdShift : wxId;
}

CMainFrame* CMainFrame::Get()
{
  return g_frame;
}

CMainFrame::CMainFrame()
{
  m_nHubId = NotifyHub_C::GetInstance()->AddListener(EmptyHandler, this);
}

CMainFrame::~CMainFrame()
{
  i_RemoveServices();
  if (PrjDoc_C::GetInstance()->GetViews() == this)
    PrjDoc_C::GetInstance()->SetViews(nullptr);
  m_mgr.UnInit();
  NotifyHub_C::GetInstance()->RemoveListener(m_nHubId);
  if (g_frame == this)
    g_frame = nullptr;
}

bool CMainFrame::CreateFrame()
{
  if (!wxFrame::Create(nullptr, wxID_ANY, Wx(kAppTitle), wxDefaultPosition,
                       wxSize(1260, 860)))
    return false;
  g_frame = this;
  SetMinSize(wxSize(kMinTrackSize, kMinTrackSize));
  if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
    wxImage::AddHandler(new wxPNGHandler);

  i_Trace(u">>Get preset language setting from registry\n");
  uint16_t lang = LoadDisplayLanguageFromReg();
  if (lang == 0) {
    lang = i_SystemLanguage();
    SaveDisplayLanguageToReg(lang);
  }
  SetUiLanguage(lang);

  m_mgr.SetManagedWindow(this);
  i_CreateLeftWndTabs();
  i_CreateMenuAndToolBar();
  i_CreateMapToolBar();
  i_CreateRightWndTabsBar();
  i_DockPanes();
  i_LoadLayout();
  SetMenuBar(i_BuildMenuBar());
  // Everything above was made in the interface language: only the docked panes' captions
  // are still to come.
  i_SetDockCaptions();
  m_mgr.Update();

  Bind(wxEVT_MENU, &CMainFrame::OnCommand, this);
  Bind(wxEVT_TOOL, &CMainFrame::OnCommand, this);
  for (int32_t id : GetFrameCommandIds())
    Bind(wxEVT_UPDATE_UI, &CMainFrame::OnUpdateUI, this, WxIdOf(id));
  Bind(wxEVT_UPDATE_UI, &CMainFrame::OnUpdateUI, this, WxIdOf(kIdDaylightSaving));
  Bind(wxEVT_IDLE, &CMainFrame::OnIdle, this);
  Bind(wxEVT_CLOSE_WINDOW, &CMainFrame::OnClose, this);
  Bind(wxEVT_DROP_FILES, &CMainFrame::OnDropFiles, this);
  std::vector<wxAcceleratorEntry> accels;
  for (const FrameAccel_S& a : GetFrameAccelTable())
    accels.emplace_back(a.ctrl ? wxACCEL_CTRL : wxACCEL_NORMAL, static_cast<int>(a.key), WxIdOf(a.id));
  accels.emplace_back(wxACCEL_NORMAL, WXK_F6, WxIdOf(kIdNextPane));
  accels.emplace_back(wxACCEL_SHIFT, WXK_F6, WxIdOf(kIdPrevPane));
  SetAcceleratorTable(wxAcceleratorTable(static_cast<int>(accels.size()), accels.data()));

  PrjDoc_C::GetInstance()->SetViews(this);
  SetTitle(PrjDoc_C::GetInstance()->GetTitle());
  i_InstallServices();
  i_NameControls();
  return true;
}

// ---- Building --------------------------------------------------------------------------

void CMainFrame::i_CreateLeftWndTabs()
{
  i_Trace(u">>CMainFrame::i_CreateLeftWndTabs\n");
  const long style = wxAUI_NB_TOP | wxAUI_NB_TAB_MOVE | wxAUI_NB_SCROLL_BUTTONS;
  m_leftTabs = new wxAuiNotebook(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, style);
  m_leftTabs->SetName(kLeftTabsName);
  m_leftTabs->SetTabCtrlHeight(i_TabRowHeight(m_leftTabs));
  i_Trace(u">>m_wndGoogleMapView.Create\n");
  const PaneInfo_S* google = ::FindPane(kPaneGoogleMap);
  m_leftTabs->AddPage(CreatePane(google->name, m_leftTabs), i_Caption(*google), false);
  m_leftTabs->Bind(wxEVT_AUINOTEBOOK_PAGE_CHANGED, &CMainFrame::OnPageChanged, this);
}

void CMainFrame::i_CreateMenuAndToolBar()
{
  i_Trace(u">>CMainFrame::i_CreateMenuAndToolBar\n");
  m_toolBar = new wxAuiToolBar(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                               wxAUI_TB_DEFAULT_STYLE | wxAUI_TB_HORZ_LAYOUT);
  i_AddTools(m_toolBar, GetToolBarTable(), kToolSide);

  m_statusBar = new wxStatusBar(this, wxID_ANY);
  m_locationBaseWidth = i_LocationWidthFor(Wx(kLocationText));
  m_locationWidth = m_locationBaseWidth;
  const int widths[2] = {-1, m_locationWidth};
  m_statusBar->SetFieldsCount(2, widths);
  m_statusBar->SetMinHeight(kStatusHeight);
  SetStatusBar(m_statusBar);
  // Scroll events of controls in the status bar belong to the area map view.
  const wxEventTypeTag<wxScrollWinEvent> scrolls[] = {
    wxEVT_SCROLLWIN_TOP,    wxEVT_SCROLLWIN_BOTTOM,   wxEVT_SCROLLWIN_LINEUP,     wxEVT_SCROLLWIN_LINEDOWN,
    wxEVT_SCROLLWIN_PAGEUP, wxEVT_SCROLLWIN_PAGEDOWN, wxEVT_SCROLLWIN_THUMBTRACK, wxEVT_SCROLLWIN_THUMBRELEASE};
  for (const auto& type : scrolls)
    m_statusBar->Bind(type, &CMainFrame::OnStatusBarScroll, this);
  m_animate = new wxActivityIndicator(m_statusBar, kIdAnimation, wxDefaultPosition, wxSize(16, 16));
  m_animate->Show();
  SetMessageText(IdleText());
  SetLocationText(Wx(TextOr(kIdLocationPane, kLocationText)));

  i_CreateDispTimeZoneCtrl();
  m_toolBar->Realize();
}

// Each button's picture comes from res/toolbar; its tip is also its label, which the
// bar does not draw (no text style) but hands on as the button's name.
void CMainFrame::i_AddTools(wxAuiToolBar* bar, const std::vector<FrameToolItem_S>& table, int side)
{
  bar->SetToolBitmapSize(wxSize(side, side));
  const std::filesystem::path images = ZvPaths::ShareDir() / "res" / "toolbar";
  for (const FrameToolItem_S& t : table) {
    if (!t.id) {
      bar->AddSeparator();
      continue;
    }
    wxBitmap bmp((images / (std::string(t.image) + ".png")).string(), wxBITMAP_TYPE_PNG);
    if (!bmp.IsOk())
      bmp = wxBitmap(side, side);
    const wxString tip = Wx(ToolTipText(t));
    bar->AddTool(WxIdOf(t.id), tip, bmp, tip, IsCheckCommand(t.id) ? wxITEM_CHECK : wxITEM_NORMAL);
  }
}

void CMainFrame::i_ResetToolTips(wxAuiToolBar* bar, const std::vector<FrameToolItem_S>& table)
{
  for (const FrameToolItem_S& t : table) {
    if (!t.id)
      continue;
    const wxString tip = Wx(ToolTipText(t));
    bar->SetToolShortHelp(WxIdOf(t.id), tip);
    bar->SetToolLabel(WxIdOf(t.id), tip);
  }
}

void CMainFrame::i_CreateMapToolBar()
{
  i_Trace(u">>CMainFrame::i_CreateMapToolBar\n");
  m_mapToolBar = new wxAuiToolBar(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                  wxAUI_TB_DEFAULT_STYLE | wxAUI_TB_HORZ_LAYOUT);
  m_mapToolBar->SetName(kMapToolBarName);
  i_AddTools(m_mapToolBar, GetMapToolBarTable(), kMapToolSide);
  m_mapToolBar->Realize();
}

void CMainFrame::i_CreateDispTimeZoneCtrl()
{
  i_Trace(u">>CMainFrame::i_CreateDispTimeZoneCtrl\n");
  m_dispTimeZoneLabel = new wxStaticText(m_toolBar, kIdDispTimeZoneLabel, i_ZoneLabelText());
  m_dispTimeZoneCombo = new wxComboBox(m_toolBar, kIdDispTimeZoneCombo, wxString(), wxDefaultPosition,
                                       wxSize(160, -1), 0, nullptr, wxCB_READONLY | wxCB_SORT);
  m_daylightSavingCheck = new wxCheckBox(m_toolBar, kIdDaylightSaving, i_DaylightText());
  // The box shows the chosen zone at once; its other rows, 138 GTK inserts, are added
  // once the window is up (the zone's name is all the window shows of them).
  const zqStrW_C stored = LoadPresetDispTimeZoneFromReg();
  const std::u16string systemName = GetSystemTimeZoneStdName();
  std::vector<std::pair<wxString, wxString>> zones; // display name, standard name
  size_t chosen = SIZE_MAX;
  size_t system = SIZE_MAX;
  const TimeZoneList_C list = TakeTimeZoneList();
  for (const TimeZoneEntry_S& z : list.GetEntries()) {
    if (stored == z.standardName)
      chosen = zones.size();
    if (z.standardName == systemName)
      system = zones.size();
    zones.emplace_back(WxFromU16(z.displayName), WxFromU16(z.standardName));
  }
  // A stored zone the list lacks shows the system's zone.
  if (chosen == SIZE_MAX)
    chosen = system;
  if (chosen != SIZE_MAX) {
    m_dispTimeZoneCombo->Append(zones[chosen].first, new wxStringClientData(zones[chosen].second));
    m_dispTimeZoneCombo->SetSelection(0);
  }
  CallAfter([this, zones = std::move(zones), chosen] { i_FillDispTimeZones(zones, chosen); });
  m_daylightSavingCheck->SetValue(LoadDaylightSavingFromReg() == 1);
  m_toolBar->AddControl(m_dispTimeZoneLabel);
  m_toolBar->AddControl(m_dispTimeZoneCombo);
  m_toolBar->AddControl(m_daylightSavingCheck);
  m_dispTimeZoneCombo->Bind(wxEVT_COMBOBOX, &CMainFrame::OnDispTimeZoneChanged, this);
  m_daylightSavingCheck->Bind(wxEVT_CHECKBOX, &CMainFrame::OnDaylightSaving, this);
}

// The zone rows but the chosen one, which the box already holds and keeps selected.
void CMainFrame::i_FillDispTimeZones(const std::vector<std::pair<wxString, wxString>>& zones, size_t chosen)
{
  const wxString shown = m_dispTimeZoneCombo->GetStringSelection();
  for (size_t i = 0; i < zones.size(); ++i)
    if (i != chosen)
      m_dispTimeZoneCombo->Append(zones[i].first, new wxStringClientData(zones[i].second));
  m_dispTimeZoneCombo->SetStringSelection(shown);
}

void CMainFrame::i_CreateRightWndTabsBar()
{
  i_Trace(u">>CMainFrame::i_CreateRightWndTabsBar\n");
  m_rightTabs = new wxAuiNotebook(this, wxID_ANY, wxDefaultPosition, wxSize(kWndTabsWidth, -1),
                                  wxAUI_NB_TOP | wxAUI_NB_TAB_MOVE | wxAUI_NB_SCROLL_BUTTONS);
  m_rightTabs->SetName(kWndTabsName);
  m_rightTabs->SetTabCtrlHeight(m_leftTabs->GetTabCtrlHeight());
  static const char16_t* const kTraces[] = {
    u">>m_wndTrackObjListView.Create\n", u">>m_wndSpeedAltitudeView.Create\n",
    u">>m_wndPhotoMgrDlg.Create\n", u">>m_wndPhotoListDlg.Create\n", nullptr};
  size_t n = 0;
  for (const PaneInfo_S& p : GetPaneTable()) {
    if (p.container != PaneContainer::kWndTabs)
      continue;
    if (n < std::size(kTraces) && kTraces[n])
      i_Trace(kTraces[n]);
    ++n;
    // The first page is the one shown; a later one may wait until it is first shown.
    wxWindow* page = m_rightTabs->GetPageCount() > 0 && IsPaneBuiltOnFirstShow(p.name)
                       ? new CPendingPane(m_rightTabs, p.name)
                       : CreatePane(p.name, m_rightTabs);
    m_rightTabs->AddPage(page, i_Caption(p), false);
  }
  m_rightTabs->Bind(wxEVT_AUINOTEBOOK_PAGE_CHANGED, &CMainFrame::OnPageChanged, this);
}

void CMainFrame::i_DockPanes()
{
  i_Trace(u">>CMainFrame::i_DockToolbar\n");
  m_mgr.AddPane(m_toolBar, wxAuiPaneInfo().Name(kToolBarName).ToolbarPane().Top().LeftDockable(false)
                             .RightDockable(false).BottomDockable(false).Gripper(false));
  m_mgr.AddPane(m_mapToolBar, wxAuiPaneInfo().Name(kMapToolBarName).ToolbarPane().Top().Row(0).Position(1)
                                .LeftDockable(false).RightDockable(false).BottomDockable(false).Gripper(false));
  m_mgr.AddPane(m_leftTabs, wxAuiPaneInfo().Name(kLeftTabsName).CenterPane().PaneBorder(false));
  m_mgr.AddPane(m_rightTabs, wxAuiPaneInfo().Name(kWndTabsName).Right().Layer(0)
                               .BestSize(kWndTabsWidth, 400).MinSize(100, 100)
                               .FloatingSize(kWndTabsWidth, 500).TopDockable(false)
                               .BottomDockable(false).LeftDockable(false).CloseButton(false));
}

wxMenuBar* CMainFrame::i_BuildMenuBar() const
{
  auto* bar = new wxMenuBar;
  std::vector<wxMenu*> stack;
  std::vector<wxString> titles;
  for (const FrameMenuItem_S& m : GetMainMenuTable()) {
    switch (m.kind) {
    case FrameMenuItem_S::kPopup:
      stack.push_back(new wxMenu);
      titles.push_back(i_MenuLabel(m));
      break;
    case FrameMenuItem_S::kItem:
      // The command's prompt shows in the status bar while the item is highlighted.
      stack.back()->Append(WxIdOf(m.id), i_MenuLabel(m), Wx(LoadLocalizedString(static_cast<uint32_t>(m.id))),
                           IsCheckCommand(m.id) ? wxITEM_CHECK : wxITEM_NORMAL);
      break;
    case FrameMenuItem_S::kSeparator:
      stack.back()->AppendSeparator();
      break;
    case FrameMenuItem_S::kEnd: {
      wxMenu* done = stack.back();
      stack.pop_back();
      const wxString title = titles.back();
      titles.pop_back();
      if (stack.empty())
        bar->Append(done, title);
      else
        stack.back()->AppendSubMenu(done, title);
      break;
    }
    }
  }
  return bar;
}

// ---- Layout -----------------------------------------------------------------------------

void CMainFrame::i_LoadLayout()
{
  i_Trace(u">>CExtControlBar::ProfileBarStateLoad\n");
  const FrameLayout_S layout = LoadFrameLayout();
  if (!layout.perspective.empty()) {
    m_mgr.LoadPerspective(WxFromU16(layout.perspective), false);
    // A layout saved before the map tool bar existed hides it; it shows in its place.
    if (layout.perspective.find(u"name=MapToolBar;") == std::u16string::npos)
      m_mgr.GetPane(kMapToolBarName).Show();
  }
  m_bPlacementLoaded = layout.hasPlacement;
  if (layout.hasPlacement) {
    m_placement = wxRect(layout.x, layout.y, layout.width, layout.height);
    m_bPlacementMaximized = layout.maximized;
  }
}

void CMainFrame::i_SaveLayout()
{
  i_Trace(u">>CExtControlBar::ProfileBarStateSave\n");
  FrameLayout_S layout;
  layout.perspective = U16FromWx(m_mgr.SavePerspective());
  layout.maximized = IsMaximized();
  const wxRect r = IsMaximized() || IsIconized() ? m_placement : GetRect();
  if (r.width >= kMinTrackSize && r.height >= kMinTrackSize) {
    layout.hasPlacement = true;
    layout.x = r.x;
    layout.y = r.y;
    layout.width = r.width;
    layout.height = r.height;
  }
  SaveFrameLayout(layout);
}

void CMainFrame::ActivateFrame()
{
  if (m_bPlacementLoaded) {
    SetSize(m_placement);
    m_bPlacementLoaded = false;
    Show();
    if (m_bPlacementMaximized)
      Maximize();
  } else {
    m_placement = GetRect();
    Show();
  }
}

void CMainFrame::Reset()
{
  if (!m_bReset) {
    m_bReset = true;
    if (!m_activeView) { // the view the frame starts with, before any project
      m_activeView = CreateMapView(m_leftTabs, nullptr);
      m_mapViews.push_back(m_activeView);
    }
    if (m_leftTabs->GetPageIndex(m_activeView) == wxNOT_FOUND)
      m_leftTabs->InsertPage(1, m_activeView, i_Caption(*::FindPane(kPaneTrackEditor)), false);
    m_mgr.Update();
    i_NameControls();
    i_PaintOnceShown();
  }
  // A pane not made yet starts empty.
  for (const char* name : {kPanePhotoList, kPanePhotoMgr})
    if (auto* pane = dynamic_cast<CPane_V*>(i_PageNamed(name)))
      pane->ClearContents();
}

// The start project opens right after the first reset, on this thread: a shown window is
// painted before, so that it never stays empty while a big project opens. A window
// manager maps the window some time after it was shown (seconds on a loaded machine),
// and a paint before that draws nothing: the wait is start-up's own, which handles every
// event until then (no input reaches a window that is not on the screen). Once it is on
// the screen only paints and layout are handled here; input waits in the queue for the
// main loop.
void CMainFrame::i_PaintOnceShown()
{
  if (!IsShown())
    return;
  if (!ZvApp_C::WaitUntilOnScreen(this, kOnScreenWaitMs))
    WriteDebugLog(u">>main window not on the screen before its first paint\n");
  wxGUIEventLoop startUp;
  wxEventLoopBase* loop = wxEventLoopBase::GetActive() ? wxEventLoopBase::GetActive() : &startUp;
  loop->YieldFor(wxEVT_CATEGORY_UI);
  Update();
}

// ---- Texts ------------------------------------------------------------------------------

wxString CMainFrame::IdleText()
{
  return Wx(TextOr(0xE001, u"Ready"));
}

void CMainFrame::ResetLocalizedResources()
{
  i_Trace(u">>CMainFrame::ResetLocalizedResources\n");
  SetMenuBar(i_BuildMenuBar()); // the old bar is deleted by the frame
  i_ResetToolTips(m_toolBar, GetToolBarTable());
  i_ResetToolTips(m_mapToolBar, GetMapToolBarTable());
  m_mapToolBar->Realize();
  i_ResetWndTabTexts();
  m_mgr.Update();
  SetMessageText(IdleText());
  i_NameControls();
}

void CMainFrame::i_NameControls()
{
  // Assistive technology hears each tool-bar button and picture button by its tip,
  // and the time-zone box by the label before it.
  ZvNameControls(this);
  wxString zone = m_dispTimeZoneLabel->GetLabel();
  zone.Trim().EndsWith(":", &zone);
  ZvSetAccessibleName(m_dispTimeZoneCombo, zone);
}

void CMainFrame::i_ResetWndTabTexts()
{
  m_dispTimeZoneLabel->SetLabel(i_ZoneLabelText());
  m_daylightSavingCheck->SetLabel(i_DaylightText());
  ZvRefitToolBarControls(*m_toolBar); // the new texts whole
  for (const PaneInfo_S& p : GetPaneTable()) {
    wxAuiNotebook* tabs = p.container == PaneContainer::kLeftTabs ? m_leftTabs : m_rightTabs;
    const int32_t index = GetPageIndex(p.name);
    if (index >= 0)
      tabs->SetPageText(static_cast<size_t>(index), i_Caption(p));
  }
  i_SetDockCaptions();
  i_ForEachPane(&CPane_V::ResetLocalizedResources);
}

void CMainFrame::i_SetDockCaptions()
{
  m_mgr.GetPane(kWndTabsName).Caption(Wx(LoadLocalizedText("text:WndTabsCaption")));
  m_mgr.GetPane(kLeftTabsName).Caption(wxString());
}

void CMainFrame::i_ForEachPane(void (CPane_V::*call)())
{
  for (wxAuiNotebook* tabs : {m_leftTabs, m_rightTabs})
    for (size_t i = 0; i < tabs->GetPageCount(); ++i)
      if (auto* pane = dynamic_cast<CPane_V*>(tabs->GetPage(i)))
        (pane->*call)();
}

// ---- Panes and status bar --------------------------------------------------------------------

wxWindow* CMainFrame::FindPane(const char* name)
{
  wxWindow* page = i_PageNamed(name);
  auto* tabs = page ? dynamic_cast<wxAuiNotebook*>(page->GetParent()) : nullptr;
  const int index = tabs ? tabs->GetPageIndex(page) : wxNOT_FOUND;
  return index == wxNOT_FOUND ? page : i_BuildPendingPane(tabs, static_cast<size_t>(index));
}

// The page of that name as it stands (a pane left for its first show is its pending page).
wxWindow* CMainFrame::i_PageNamed(const char* name) const
{
  for (wxAuiNotebook* tabs : {m_leftTabs, m_rightTabs})
    for (size_t i = 0; i < tabs->GetPageCount(); ++i)
      if (tabs->GetPage(i)->GetName() == name)
        return tabs->GetPage(i);
  return nullptr;
}

// The page at index; a pending page is first replaced by its pane, made now, in its
// place (and selected when it was): the pane then shows the document as it is.
wxWindow* CMainFrame::i_BuildPendingPane(wxAuiNotebook* tabs, size_t index)
{
  auto* pending = dynamic_cast<CPendingPane*>(tabs->GetPage(index));
  if (!pending)
    return tabs->GetPage(index);
  wxWindow* pane = CreatePane(pending->GetPaneName(), tabs);
  ZvNameControls(pane);
  const bool selected = tabs->GetSelection() == static_cast<int>(index);
  tabs->InsertPage(index, pane, tabs->GetPageText(index), selected);
  tabs->DeletePage(index + 1);
  if (auto* shown = dynamic_cast<CPane_V*>(pane))
    shown->RefreshIfActive();
  return pane;
}

int32_t CMainFrame::GetPageIndex(const char* name) const
{
  for (wxAuiNotebook* tabs : {m_leftTabs, m_rightTabs})
    for (size_t i = 0; i < tabs->GetPageCount(); ++i)
      if (tabs->GetPage(i)->GetName() == name)
        return static_cast<int32_t>(i);
  return -1;
}

bool CMainFrame::SelectPane(const char* name)
{
  wxWindow* page = FindPane(name);
  if (!page)
    return false;
  for (wxAuiNotebook* tabs : {m_leftTabs, m_rightTabs}) {
    const int index = tabs->GetPageIndex(page);
    if (index != wxNOT_FOUND) {
      tabs->SetSelection(static_cast<size_t>(index));
      return true;
    }
  }
  return false;
}

void CMainFrame::SetMessageText(const wxString& text)
{
  m_statusBar->SetStatusText(text, 0);
}

// Room for the text, the field's borders and the size grip.
int CMainFrame::i_LocationWidthFor(const wxString& text) const
{
  return m_statusBar->GetTextExtent(text).GetWidth() + 40;
}

// Widens for a longer text at once, but narrows only back to the start-up width, so
// the field does not twitch while the pointer moves over the map.
void CMainFrame::SetLocationText(const wxString& text)
{
  const int needed = std::max(m_locationBaseWidth, i_LocationWidthFor(text));
  if (needed > m_locationWidth || (needed == m_locationBaseWidth && m_locationWidth != needed)) {
    m_locationWidth = needed;
    const int widths[2] = {-1, m_locationWidth};
    m_statusBar->SetStatusWidths(2, widths);
  }
  m_statusBar->SetStatusText(text, 1);
}

wxString CMainFrame::GetMessageText() const
{
  return m_statusBar->GetStatusText(0);
}

void CMainFrame::OnStatusBarScroll(wxScrollWinEvent& event)
{
  if (m_activeView)
    m_activeView->GetEventHandler()->ProcessEvent(event);
}

void CMainFrame::OnPageChanged(wxAuiNotebookEvent& event)
{
  auto* tabs = dynamic_cast<wxAuiNotebook*>(event.GetEventObject());
  const int index = event.GetSelection();
  // A pending page first gives its place to its pane.
  if (tabs && index >= 0 && static_cast<size_t>(index) < tabs->GetPageCount())
    if (wxWindow* page = i_BuildPendingPane(tabs, static_cast<size_t>(index)))
      page->SetFocus();
  event.Skip();
}

// ---- The document's window form ------------------------------------------------------------

wxWindow* CMainFrame::OpenMapView(qorvMap_C* map, bool loadImage)
{
  const int selected = m_leftTabs->GetSelection();
  wxWindow* view = CreateMapView(m_leftTabs, map);
  if (m_activeView) {
    const int page = m_leftTabs->GetPageIndex(m_activeView);
    if (page != wxNOT_FOUND)
      m_leftTabs->RemovePage(static_cast<size_t>(page)); // hidden, still a view
    m_activeView->Hide();
  }
  m_leftTabs->AddPage(view, i_Caption(*::FindPane(kPaneTrackEditor)), false);
  if (selected != wxNOT_FOUND && static_cast<size_t>(selected) < m_leftTabs->GetPageCount())
    m_leftTabs->SetSelection(static_cast<size_t>(selected));
  m_mapViews.push_back(view);
  m_activeView = view;
  m_viewOfMap.emplace_back(map, view);
  if (auto* area = dynamic_cast<CAreaMapView_V*>(view)) {
    area->ResetState();
    area->SetMapObject(map);
    if (loadImage)
      area->LoadMapImage();
    area->FitToWindow();
  }
  m_mgr.Update();
  ZvNameControls(view);
  return view;
}

wxWindow* CMainFrame::GetMapViewOf(const qorvMap_C* map) const
{
  for (auto it = m_viewOfMap.rbegin(); it != m_viewOfMap.rend(); ++it)
    if (it->first == map)
      return it->second;
  return nullptr;
}

void CMainFrame::RefreshViews(bool)
{
  if (PrjDB_C* prj = PrjMgr_C::GetInstance()->GetPrjDB()) {
    if (qorvMap_C* global = prj->GetGlobalMap())
      OpenMapView(global, true);
    zqPtrList_C maps;
    prj->ListMaps(maps, nullptr, false, false);
    for (zqPtrNode_S* n = maps.GetHead(); n; n = n->m_pNext) {
      auto* map = static_cast<qorvMap_C*>(n->m_pData);
      if (!map->IsGlobal())
        OpenMapView(map, false);
    }
  }
  i_ForEachPane(&CPane_V::RefreshIfActive);
}

void CMainFrame::CloseMapViews()
{
  // Every view but the last leaves the tabs and goes; the last one stays, emptied.
  while (m_mapViews.size() > 1) {
    wxWindow* view = m_mapViews.front();
    m_mapViews.erase(m_mapViews.begin());
    const int page = m_leftTabs->GetPageIndex(view);
    if (page != wxNOT_FOUND)
      m_leftTabs->RemovePage(static_cast<size_t>(page));
    view->Destroy();
  }
  m_viewOfMap.clear();
  if (!m_mapViews.empty()) {
    m_activeView = m_mapViews.front();
    if (auto* area = dynamic_cast<CAreaMapView_V*>(m_activeView)) {
      area->ResetState();
      area->SetMapObject(nullptr);
    }
    if (m_bReset && m_leftTabs->GetPageIndex(m_activeView) == wxNOT_FOUND) {
      m_activeView->Show();
      m_leftTabs->AddPage(m_activeView, i_Caption(*::FindPane(kPaneTrackEditor)), false);
    }
  }
  m_mgr.Update();
}

void CMainFrame::ShowFirstRightPage()
{
  if (m_rightTabs->GetPageCount() > 0)
    m_rightTabs->SetSelection(0);
}

void CMainFrame::OnContentImported()
{
  RefreshViews(false);
}

void CMainFrame::SetTitle(const zqStrW_C& title)
{
  zqStrW_C text = title;
  text.AppendText(u" - ");
  text.AppendText(kAppTitle);
  wxFrame::SetTitle(Wx(text));
}

void CMainFrame::OpenNewMapView(qorvMap_C* map)
{
  OpenMapView(map, true);
}

void CMainFrame::HideMapPopups()
{
  HideMapViewPopups();
}

void CMainFrame::ReloadMapPage(bool force)
{
  if (GetFrameServices().reloadMapPage)
    GetFrameServices().reloadMapPage(force);
}

// ---- Commands -------------------------------------------------------------------------------

bool CMainFrame::IsCommandEnabled(int32_t id)
{
  if (!m_bStateValid) {
    m_state = FrameCmds_C::GatherState();
    m_bStateValid = true;
  }
  return FrameCmds_C::IsEnabled(id, m_state);
}

void CMainFrame::FocusNextPane()
{
  // Two panes take turns: the client area's page and the docked bar's page.
  wxWindow* focus = wxWindow::FindFocus();
  const bool inLeft = focus && (focus == m_leftTabs || m_leftTabs->IsDescendant(focus));
  wxAuiNotebook* tabs = inLeft ? m_rightTabs : m_leftTabs;
  if (wxWindow* page = tabs->GetCurrentPage())
    page->SetFocus();
}

void CMainFrame::OnCommand(wxCommandEvent& event)
{
  const int32_t id = CommandIdOf(event.GetId());
  if (id == kIdNextPane || id == kIdPrevPane) {
    FocusNextPane();
    return;
  }
  if (!IsCommandEnabled(id) || !FrameCmds_C::Run(id))
    event.Skip();
  m_bStateValid = false;
}

void CMainFrame::OnUpdateUI(wxUpdateUIEvent& event)
{
  const int32_t id = CommandIdOf(event.GetId());
  if (id == kIdDaylightSaving) {
    event.Check(FrameCmds_C::IsChecked(id));
    return;
  }
  event.Enable(IsCommandEnabled(id));
  if (IsCheckCommand(id))
    event.Check(FrameCmds_C::IsChecked(id));
}

void CMainFrame::OnIdle(wxIdleEvent& event)
{
  m_bStateValid = false; // the next update pass looks again
  i_KeepUnsavedWork();
  event.Skip();
}

// Unsaved changes reach the working copy's file while the program waits for the user,
// so a crash or a kill leaves them to be offered back at the next start.  Only in the
// main loop: inside a dialog or a progress pump a command may be half done.
void CMainFrame::i_KeepUnsavedWork()
{
  wxEventLoopBase* loop = wxEventLoopBase::GetActive();
  if (!loop || loop != wxTheApp->GetMainLoop() || loop->IsYielding() || !PrjDoc_C::GetInstance()->IsModified())
    return;
  PrjMgr_C::GetInstance()->CommitWorkingCopy();
}

void CMainFrame::OnClose(wxCloseEvent& event)
{
  // The user's close asks to save a modified project; a forced close (a signal) does not.
  if (event.CanVeto() && !PrjDoc_C::GetInstance()->SaveModified()) {
    event.Veto();
    return;
  }
  if (!IsMaximized() && !IsIconized())
    m_placement = GetRect();
  i_SaveLayout();
  i_RemoveServices();
  Destroy();
}

void CMainFrame::AcceptDroppedFiles()
{
  DragAcceptFiles(true);
}

void CMainFrame::OnDropFiles(wxDropFilesEvent& event)
{
  // The first project file dropped opens like Open Project; other files are ignored.
  for (int i = 0; i < event.GetNumberOfFiles(); ++i) {
    const zqStrW_C path = Zq(event.GetFiles()[i]);
    if (OpenProjectFile(path))
      return;
  }
}

bool CMainFrame::OpenProjectFile(const zqStrW_C& path)
{
  if (!IsProjectFileName(path))
    return false;
  if (PrjDoc_C::GetInstance()->SaveModifiedAndClear())
    prjCmdObj_C::GetInstance()->OpenProject(path.GetText());
  return true;
}

void CMainFrame::ComeForward()
{
  if (IsIconized())
    Iconize(false);
  Show();
  Raise();
}

void CMainFrame::OnDispTimeZoneChanged(wxCommandEvent&)
{
  i_ApplyDispTimeZone();
}

void CMainFrame::OnDaylightSaving(wxCommandEvent&)
{
  SaveDaylightSavingToReg(LoadDaylightSavingFromReg() == 1 ? 0 : 1);
  m_daylightSavingCheck->SetValue(LoadDaylightSavingFromReg() == 1);
  i_ApplyDispTimeZone();
}

void CMainFrame::i_ApplyDispTimeZone()
{
  const int sel = m_dispTimeZoneCombo->GetSelection();
  if (sel == wxNOT_FOUND)
    return;
  auto* data = dynamic_cast<wxStringClientData*>(m_dispTimeZoneCombo->GetClientObject(static_cast<unsigned>(sel)));
  if (!data)
    return;
  const zqStrW_C name = Zq(data->GetData());
  SavePresetDispTimeZoneToReg(name.GetText());
  int32_t bias = GetTimeZoneBias(name.GetText(), LoadDaylightSavingFromReg() == 1);
  if (GetFrameServices().setDisplayTimeZone)
    GetFrameServices().setDisplayTimeZone(bias);
  NotifyHub_C::GetInstance()->Broadcast(m_nHubId, kNotifyDispTimeZone, &bias);
}

// ---- Services the shell's own windows provide ---------------------------------------------------

void CMainFrame::i_InstallServices()
{
  FrameServices_S& s = GetFrameServices();
  s.showOptions = [] {
    COptionsDlg dlg(CMainFrame::Get());
    dlg.ShowModal();
  };
  s.exitProgram = [] {
    if (CMainFrame* f = CMainFrame::Get())
      f->Close(false);
  };
  toolCmdObj_C::GetInstance()->Hooks().resetLocalizedResources = [] {
    if (CMainFrame* f = CMainFrame::Get())
      f->ResetLocalizedResources();
  };
}

void CMainFrame::i_RemoveServices()
{
  FrameServices_S& s = GetFrameServices();
  s.showOptions = nullptr;
  s.exitProgram = nullptr;
  toolCmdObj_C::GetInstance()->Hooks().resetLocalizedResources = nullptr;
}

void HideMapViewPopups()
{
  CMainFrame* frame = CMainFrame::Get();
  if (!frame || !PrjMgr_C::GetInstance()->GetActiveDoc())
    return;
  if (auto* view = dynamic_cast<CAreaMapView_V*>(frame->GetAreaMapView()))
    view->HidePopups();
}
