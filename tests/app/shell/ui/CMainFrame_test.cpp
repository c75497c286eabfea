// CMainFrame_test.cpp: the main window under Xvfb: its menus, tool bar, status bar
// and both tab containers, the title, the smallest size, the track editor page that
// start-up's reset adds once (painting the shown window before the start project opens), the panes made by registered factories, the layout
// kept across a close, and the save question on close.
#include "app/shell/ui/CMainFrame.h"

#include <map>
#include <set>
#include <string>

#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/menu.h>
#include <wx/statusbr.h>

#include <gtest/gtest.h>

#include "app/shell/FrameLayout.h"
#include "app/shell/FrameServices.h"
#include "app/shell/LocalizedString.h"
#include "app/shell/NotifyHub_C.h"
#include "app/shell/PrjDoc_C.h"
#include "app/shell/Options.h"
#include "app/shell/PaneTable.h"
#include "app/shell/prjCmdObj_C.h"
#include "app/shell/TimeZoneList_C.h"
#include "app/shell/ui/CAreaMapView_V.h"
#include "app/shell/ui/CFrameShellUi_C.h"
#include "app/shell/ui/CPane_V.h"
#include "app/shell/ui/WxText.h"
#include "projdb/PrjDB_C.h"
#include "projdb/project/PrjMgr_C.h"
#include "platform/ui/ZvApp_C.h"
#include "platform/ui/ZvDialog_C.h"
#include "tests/app/shell/FrameTestUtil.h"
#include "tests/support/ui/UiDriver.h"

namespace
{

// A pane made by a factory that counts what the frame asks of it.
class CountingPane : public wxPanel, public CPane_V
{
public:
  explicit CountingPane(wxWindow* parent) : wxPanel(parent) {}
  void ResetLocalizedResources() override { ++m_relabels; }
  void ClearContents() override { ++m_clears; }
  void RefreshIfActive() override { ++m_refreshes; }
  int m_relabels = 0;
  int m_clears = 0;
  int m_refreshes = 0;
};

// A map view that notes the scroll events it gets.
class ScrollNotingView : public wxPanel, public CAreaMapView_V
{
public:
  explicit ScrollNotingView(wxWindow* parent) : wxPanel(parent)
  {
    Bind(wxEVT_SCROLLWIN_LINEDOWN, [this](wxScrollWinEvent& e) {
      m_position = e.GetPosition();
      m_orientation = e.GetOrientation();
    });
  }
  void SetMapObject(qorvMap_C* map) override { m_map = map; }
  qorvMap_C* GetCurMap() const override { return m_map; }
  qorvMap_C* m_map = nullptr;
  int m_position = -1;
  int m_orientation = 0;
};

// A map view that keeps itself in a set while it lives.
class LiveView : public ScrollNotingView
{
public:
  LiveView(wxWindow* parent, std::set<LiveView*>& live) : ScrollNotingView(parent), m_live(live)
  {
    m_live.insert(this);
  }
  ~LiveView() override { m_live.erase(this); }

private:
  std::set<LiveView*>& m_live;
};

std::vector<int32_t> g_biases;

int32_t OnDispZone(int32_t, int32_t code, void* data, void*)
{
  if (code == kNotifyDispTimeZone)
    g_biases.push_back(*static_cast<int32_t*>(data));
  return 0;
}

class MainFrame : public shelltest::StartedShell
{
protected:
  void SetUp() override
  {
    zvtest::EnsureUiApp();
    StartedShell::SetUp();
    m_frame = new CMainFrame;
    ASSERT_TRUE(m_frame->CreateFrame());
    m_frame->ActivateFrame();
    m_frame->Reset();
  }
  void TearDown() override
  {
    if (CMainFrame::Get())
      CMainFrame::Get()->Close(true);
    zvtest::PumpFor(100);
    ClearPaneFactories();
    SetUiLanguage(1033);
    StartedShell::TearDown();
  }

  static std::vector<std::string> Tabs(wxAuiNotebook* tabs)
  {
    std::vector<std::string> out;
    for (size_t i = 0; i < tabs->GetPageCount(); ++i)
      out.push_back(std::string(tabs->GetPageText(i).utf8_str()));
    return out;
  }

  CMainFrame* m_frame = nullptr;
};

} // namespace

TEST_F(MainFrame, ShowsMenusBarsTabsAndTitle)
{
  zvtest::PumpFor(100);
  EXPECT_EQ(std::string(m_frame->GetTitle().utf8_str()), "New Project - Vornix GPS Zelvoran RA Vurazuz O5");
  wxMenuBar* bar = m_frame->GetMenuBar();
  ASSERT_NE(bar, nullptr);
  ASSERT_EQ(bar->GetMenuCount(), 6u);
  EXPECT_EQ(std::string(bar->GetMenuLabelText(0).utf8_str()), "File");
  EXPECT_EQ(std::string(bar->GetMenuLabelText(3).utf8_str()), "Map");
  EXPECT_EQ(std::string(bar->GetMenuLabelText(5).utf8_str()), "Help");
  EXPECT_EQ(bar->FindItem(CMainFrame::WxIdOf(kIdImportDestFile)), nullptr);
  EXPECT_EQ(bar->FindItem(CMainFrame::WxIdOf(kIdExportDestFile)), nullptr);
  ASSERT_NE(bar->FindItem(CMainFrame::WxIdOf(kIdAddFromFiles)), nullptr); // in the sub-menu
  EXPECT_EQ(Tabs(m_frame->GetLeftTabs()), (std::vector<std::string>{"Google Map", "Track Editor"}));
  EXPECT_EQ(Tabs(m_frame->GetRightTabs()),
            (std::vector<std::string>{"Track List", "Speed/Altitude View", "Photo View", "Photo List", "Media List"}));
  EXPECT_EQ(std::string(m_frame->GetMessageText().utf8_str()), "Ready");
  EXPECT_EQ(m_frame->GetStatusBar()->GetFieldsCount(), 2);
  EXPECT_EQ(m_frame->FindWindow(kIdAnimation) != nullptr, true);
  EXPECT_GE(m_frame->GetMinSize().GetWidth(), 200);
  EXPECT_GE(m_frame->GetMinSize().GetHeight(), 200);

  m_frame->Reset(); // a second reset adds no second editor page
  EXPECT_EQ(m_frame->GetLeftTabs()->GetPageCount(), 2u);
  CFrameShellUi_C ui; // "show the first map page" selects the track editor
  ui.ShowFirstMapPage();
  EXPECT_EQ(m_frame->GetLeftTabs()->GetSelection(), 1);
  EXPECT_TRUE(m_frame->SelectPane(kPaneGoogleMap));
  EXPECT_EQ(m_frame->GetLeftTabs()->GetSelection(), 0);
  EXPECT_EQ(m_frame->GetPageIndex(kPanePhotoList), 3);
}

// Counts the paints of the windows of one top-level window.
class PaintCounter_C final : public wxEventFilter
{
public:
  explicit PaintCounter_C(const wxWindow* top) : m_top(top) { wxEvtHandler::AddFilter(this); }
  ~PaintCounter_C() override { wxEvtHandler::RemoveFilter(this); }
  int FilterEvent(wxEvent& event) override
  {
    auto* w = wxDynamicCast(event.GetEventObject(), wxWindow);
    if (event.GetEventType() == wxEVT_PAINT && w && wxGetTopLevelParent(w) == m_top)
      ++m_paints;
    return Event_Skip;
  }
  int m_paints = 0;

private:
  const wxWindow* m_top;
};

// Start-up opens its project right after the first reset, before the main loop runs: the
// shown window is painted by then, and the reset handled no input meanwhile.
TEST_F(MainFrame, TheFirstResetPaintsTheShownWindow)
{
  m_frame->Close(true);
  zvtest::PumpFor(100);
  m_frame = new CMainFrame;
  ASSERT_TRUE(m_frame->CreateFrame());
  PaintCounter_C paints(m_frame);
  m_frame->ActivateFrame();
  EXPECT_EQ(paints.m_paints, 0);
  m_frame->Reset();
  EXPECT_TRUE(m_frame->IsShownOnScreen());
  // On the screen as the display tells it (a top-level window's IsShownOnScreen is only
  // IsShown): a paint before the map draws nothing.
  EXPECT_TRUE(ZvApp_C::WaitUntilOnScreen(m_frame, 0));
  EXPECT_GT(paints.m_paints, 0);
  // A later reset (another project) does not wait again.
  const int after = paints.m_paints;
  m_frame->Reset();
  EXPECT_EQ(paints.m_paints, after);
}

// The whole position text shows: the location field widens for it and goes back to
// its start-up width for a text that fits that.
TEST_F(MainFrame, TheLocationFieldIsAsWideAsItsText)
{
  wxStatusBar* bar = m_frame->GetStatusBar();
  const auto fieldWidth = [&] {
    zvtest::PumpFor(50);
    wxRect r;
    bar->GetFieldRect(1, r);
    return r.width;
  };
  const int base = m_frame->GetLocationWidth();
  const wxString texts[] = {
    wxString::FromUTF8("Latitude: 57\u00b041'52.3\"N Longitude: 11\u00b058'3.1\"E Altitude: 1234.5 m"),
    wxString::FromUTF8("Latitude: 57\u00b041'52.3\"N Longitude: 11\u00b058'3.1\"E"),
  };
  for (const wxString& text : texts) {
    m_frame->SetLocationText(text);
    EXPECT_EQ(bar->GetStatusText(1), text);
    EXPECT_GE(fieldWidth(), bar->GetTextExtent(text).GetWidth() + 8) << text;
  }
  const int wide = m_frame->GetLocationWidth();
  EXPECT_GT(wide, base);
  m_frame->SetLocationText("N 57.69");
  EXPECT_EQ(m_frame->GetLocationWidth(), base);
  EXPECT_LT(fieldWidth(), wide);
}

// A dialog opening asks the frame's area map view to hide its popups, only while a
// project document is active.
TEST_F(MainFrame, DialogsHideTheMapViewsPopupsWhileAProjectIsOpen)
{
  m_frame->Close(true);
  zvtest::PumpFor(50);
  int hides = 0;
  class PopupView : public ScrollNotingView
  {
  public:
    PopupView(wxWindow* parent, int& hides) : ScrollNotingView(parent), m_hides(hides) {}
    void HidePopups() override { ++m_hides; }
    int& m_hides;
  };
  RegisterMapViewFactory([&](wxWindow* parent, qorvMap_C*) { return new PopupView(parent, hides); });
  m_frame = new CMainFrame;
  ASSERT_TRUE(m_frame->CreateFrame());
  m_frame->Reset();
  InstallFrameShellUi();
  SetShellUi(&m_ui);
  const auto openDialog = [&] {
    ZvDialog_C dlg(m_frame, "", "Probe");
    dlg.Show();
    dlg.Hide();
  };
  openDialog();
  EXPECT_EQ(hides, 1);
  PrjMgr_C::GetInstance()->SetActiveDoc(nullptr);
  openDialog();
  EXPECT_EQ(hides, 1);
  PrjMgr_C::GetInstance()->SetActiveDoc(PrjDoc_C::GetInstance());
  ZvDialog_C::SetOpeningHook(nullptr);
  RegisterMapViewFactory(nullptr);
}

TEST_F(MainFrame, EachMapGetsAViewAndOnlyTheCurrentOneIsAPage)
{
  PrjDB_C* prj = PrjMgr_C::GetInstance()->GetPrjDB();
  qorvMap_C* a = PrjDB_C::AddMap(prj, u"Harbour", u"harbour.jpg", nullptr, nullptr);
  qorvMap_C* b = PrjDB_C::AddMap(prj, u"Old town", u"town.png", nullptr, nullptr);
  ASSERT_TRUE(a && b);
  m_frame->CloseMapViews();
  EXPECT_EQ(m_frame->GetMapViewCount(), 1u);
  m_frame->RefreshViews(false);
  wxWindow* va = m_frame->GetMapViewOf(a);
  wxWindow* vb = m_frame->GetMapViewOf(b);
  ASSERT_TRUE(va && vb);
  EXPECT_NE(va, vb);
  EXPECT_NE(m_frame->GetMapViewOf(prj->GetGlobalMap()), nullptr);
  EXPECT_EQ(Tabs(m_frame->GetLeftTabs()), (std::vector<std::string>{"Google Map", "Track Editor"}));
  EXPECT_EQ(m_frame->GetLeftTabs()->GetPage(1), vb);
  EXPECT_EQ(m_frame->GetAreaMapView(), vb);
  EXPECT_EQ(dynamic_cast<CAreaMapView_V*>(vb)->GetCurMap(), b);

  // The next project: every view but the current one goes.
  m_frame->CloseMapViews();
  EXPECT_EQ(m_frame->GetMapViewCount(), 1u);
  EXPECT_EQ(m_frame->GetLeftTabs()->GetPageCount(), 2u);
  EXPECT_EQ(dynamic_cast<CAreaMapView_V*>(m_frame->GetAreaMapView())->GetCurMap(), nullptr);
}

// Regression: after a save under another name the views kept the closed project's maps,
// and the area map's timer read them after they were freed.
TEST_F(MainFrame, AfterSaveAsNoViewHoldsAMapOfTheClosedProject)
{
  m_frame->Close(true);
  zvtest::PumpFor(100);
  std::set<LiveView*> live;
  RegisterMapViewFactory([&live](wxWindow* parent, qorvMap_C*) { return new LiveView(parent, live); });
  auto* frame = new CMainFrame;
  ASSERT_TRUE(frame->CreateFrame());
  frame->Reset();
  PrjDB_C* prj = PrjMgr_C::GetInstance()->GetPrjDB();
  ASSERT_TRUE(PrjDB_C::AddMap(prj, u"Harbour", u"harbour.jpg", nullptr, nullptr));
  frame->RefreshViews(false);
  ASSERT_GE(live.size(), 2u);

  ASSERT_TRUE(PrjDoc_C::GetInstance()->SaveProjectAs(u"Renamed"));
  zqPtrList_C maps;
  PrjMgr_C::GetInstance()->GetPrjDB()->ListMaps(maps, nullptr, false, false);
  std::set<qorvMap_C*> current{PrjMgr_C::GetInstance()->GetPrjDB()->GetGlobalMap()};
  for (zqPtrNode_S* n = maps.GetHead(); n; n = n->m_pNext)
    current.insert(static_cast<qorvMap_C*>(n->m_pData));
  for (LiveView* view : live)
    EXPECT_TRUE(view->GetCurMap() == nullptr || current.count(view->GetCurMap()));
  // The views go before the set they keep themselves in.
  frame->Close(true);
  zvtest::PumpFor(100);
  EXPECT_TRUE(live.empty());
}

TEST_F(MainFrame, StatusBarScrollEventsReachTheAreaMapView)
{
  m_frame->Close(true);
  zvtest::PumpFor(100);
  ScrollNotingView* view = nullptr;
  RegisterMapViewFactory([&view](wxWindow* parent, qorvMap_C*) {
    view = new ScrollNotingView(parent);
    return view;
  });
  auto* frame = new CMainFrame;
  ASSERT_TRUE(frame->CreateFrame());
  frame->Reset();
  ASSERT_EQ(frame->GetAreaMapView(), view);
  wxScrollWinEvent scroll(wxEVT_SCROLLWIN_LINEDOWN, 7, wxVERTICAL);
  frame->GetStatusBar()->GetEventHandler()->ProcessEvent(scroll);
  EXPECT_EQ(view->m_position, 7);
  EXPECT_EQ(view->m_orientation, wxVERTICAL);
}

TEST_F(MainFrame, DisplayZoneAndDaylightSavingBroadcastTheBias)
{
  g_biases.clear();
  const int32_t listener = NotifyHub_C::GetInstance()->AddListener(OnDispZone, nullptr);
  auto* combo = wxDynamicCast(m_frame->FindWindow(kIdDispTimeZoneCombo), wxComboBox);
  ASSERT_NE(combo, nullptr);
  // The box holds the chosen zone at once, the others once the window is up.
  ASSERT_TRUE(zvtest::PumpUntil([&] { return combo->GetCount() > 1; }, 2000));
  int berlin = wxNOT_FOUND;
  for (unsigned i = 0; i < combo->GetCount(); ++i)
    if (auto* d = dynamic_cast<wxStringClientData*>(combo->GetClientObject(i)))
      if (d->GetData() == "W. Europe Standard Time")
        berlin = static_cast<int>(i);
  ASSERT_NE(berlin, wxNOT_FOUND);
  combo->SetSelection(berlin);
  wxCommandEvent pick(wxEVT_COMBOBOX, kIdDispTimeZoneCombo);
  pick.SetEventObject(combo);
  combo->GetEventHandler()->ProcessEvent(pick);
  EXPECT_EQ(LoadPresetDispTimeZoneFromReg().ToUtf8(), "W. Europe Standard Time");
  auto* check = wxDynamicCast(m_frame->FindWindow(kIdDaylightSaving), wxCheckBox);
  ASSERT_NE(check, nullptr);
  for (int i = 0; i < 2; ++i) {
    wxCommandEvent click(wxEVT_CHECKBOX, kIdDaylightSaving);
    click.SetEventObject(check);
    check->GetEventHandler()->ProcessEvent(click);
  }
  NotifyHub_C::GetInstance()->RemoveListener(listener);
  EXPECT_EQ(g_biases, (std::vector<int32_t>{-60, -120, -60}));
  EXPECT_EQ(LoadDaylightSavingFromReg(), 0);
}

// The zone box shows the stored zone (the system's when the list lacks it) as the frame
// is made, and holds every zone once the window is up, still on that zone.
TEST_F(MainFrame, ZoneBoxShowsTheStoredZoneAtOnceAndEveryZoneOnceUp)
{
  const TimeZoneList_C zones;
  const std::u16string systemName = GetSystemTimeZoneStdName();
  const struct {
    const char16_t* stored;
    std::u16string expected;
  } cases[] = {{u"Tokyo Standard Time", u"Tokyo Standard Time"}, {u"No Such Zone", systemName}};
  for (const auto& c : cases) {
    SCOPED_TRACE(zqStrW_C(c.stored).ToUtf8());
    CMainFrame::Get()->Close(true);
    ASSERT_TRUE(zvtest::PumpUntil([] { return CMainFrame::Get() == nullptr; }, 2000));
    SavePresetDispTimeZoneToReg(c.stored);
    m_frame = new CMainFrame;
    ASSERT_TRUE(m_frame->CreateFrame());
    auto* combo = wxDynamicCast(m_frame->FindWindow(kIdDispTimeZoneCombo), wxComboBox);
    ASSERT_NE(combo, nullptr);
    auto shownZone = [&] {
      auto* d = dynamic_cast<wxStringClientData*>(combo->GetClientObject(unsigned(combo->GetSelection())));
      return d ? std::u16string(zqStrW_C::FromUtf8(d->GetData().utf8_string()).GetText()) : std::u16string();
    };
    ASSERT_NE(combo->GetSelection(), wxNOT_FOUND);
    EXPECT_TRUE(shownZone() == c.expected);
    m_frame->ActivateFrame();
    ASSERT_TRUE(zvtest::PumpUntil([&] { return combo->GetCount() == zones.GetEntries().size(); }, 2000))
      << combo->GetCount();
    EXPECT_TRUE(shownZone() == c.expected);
    std::multiset<std::string> listed, held;
    for (const TimeZoneEntry_S& z : zones.GetEntries())
      listed.insert(zqStrW_C(z.displayName.c_str()).ToUtf8());
    for (unsigned i = 0; i < combo->GetCount(); ++i)
      held.insert(combo->GetString(i).utf8_string());
    EXPECT_EQ(held, listed);
  }
}

TEST_F(MainFrame, ADroppedProjectFileOpensOtherFilesAreIgnored)
{
  const std::filesystem::path file = m_home.Path() / "Dropped.qjm";
  ASSERT_TRUE(prjCmdObj_C::GetInstance()
                ->ExportProject(zqStrW_C::FromUtf8(file.string()).GetText(), u"New Project")
                ->IsTrue());
  ASSERT_TRUE(prjCmdObj_C::GetInstance()->NewProject(u"Other")->IsTrue());
  m_frame->AcceptDroppedFiles();
  // The event owns (and deletes) its array of names.
  wxDropFilesEvent other(wxEVT_DROP_FILES, 1, new wxString[1]{wxString::FromUTF8((m_home.Path() / "notes.txt").string())});
  m_frame->GetEventHandler()->ProcessEvent(other);
  EXPECT_EQ(PrjMgr_C::GetInstance()->GetActiveProjectName().ToUtf8(), "Other");
  wxDropFilesEvent drop(wxEVT_DROP_FILES, 1, new wxString[1]{wxString::FromUTF8(file.string())});
  m_frame->GetEventHandler()->ProcessEvent(drop);
  EXPECT_EQ(PrjMgr_C::GetInstance()->GetActiveProjectName().ToUtf8(), "Dropped");
  EXPECT_NE(Journal().find("openProject( { \"projectFileName\" : \"" + file.string()), std::string::npos) << Journal();
}

TEST_F(MainFrame, F6MovesTheFocusBetweenTheTwoContainers)
{
  m_frame->Raise();
  m_frame->GetLeftTabs()->GetCurrentPage()->SetFocus();
  zvtest::PumpFor(200);
  wxWindow* start = wxWindow::FindFocus();
  if (!start || !m_frame->GetLeftTabs()->IsDescendant(start))
    GTEST_SKIP() << "the display gives the window no keyboard focus";
  wxCommandEvent next(wxEVT_MENU, CMainFrame::WxIdOf(kIdNextPane));
  m_frame->GetEventHandler()->ProcessEvent(next);
  zvtest::PumpFor(100);
  EXPECT_TRUE(m_frame->GetRightTabs()->IsDescendant(wxWindow::FindFocus()));
  wxCommandEvent prev(wxEVT_MENU, CMainFrame::WxIdOf(kIdPrevPane));
  m_frame->GetEventHandler()->ProcessEvent(prev);
  zvtest::PumpFor(100);
  EXPECT_TRUE(m_frame->GetLeftTabs()->IsDescendant(wxWindow::FindFocus()));
}

TEST_F(MainFrame, EnabledStatesFollowTheRulesWithoutServices)
{
  EXPECT_TRUE(m_frame->IsCommandEnabled(kIdFileNew));
  EXPECT_TRUE(m_frame->IsCommandEnabled(kIdOptions)); // the frame's own service
  EXPECT_FALSE(m_frame->IsCommandEnabled(kIdImportWizard));
  EXPECT_FALSE(m_frame->IsCommandEnabled(kIdMergeTracks));
  m_frame->UpdateWindowUI(wxUPDATE_UI_RECURSE);
  EXPECT_FALSE(m_frame->GetMenuBar()->IsEnabled(CMainFrame::WxIdOf(kIdConfigGps)));
  EXPECT_TRUE(m_frame->GetMenuBar()->IsEnabled(CMainFrame::WxIdOf(kIdReadDeviceLog)));
}

// The map tool bar docks in the main tool bar's row; its buttons carry their tips (also
// as their labels), the toggles are check tools that follow the view's state, and a
// layout saved before the bar existed still shows it.
TEST_F(MainFrame, MapToolBarSitsBesideTheMainOneAndFollowsTheView)
{
  zvtest::PumpFor(100);
  wxAuiManager* mgr = wxAuiManager::GetManager(m_frame);
  ASSERT_NE(mgr, nullptr);
  const wxAuiPaneInfo& main = mgr->GetPane("ToolBar");
  const wxAuiPaneInfo& map = mgr->GetPane("MapToolBar");
  ASSERT_TRUE(map.IsOk());
  EXPECT_TRUE(map.IsShown());
  EXPECT_EQ(map.dock_direction, main.dock_direction);
  EXPECT_EQ(map.dock_row, main.dock_row);
  EXPECT_GT(map.dock_pos, main.dock_pos);
  auto* bar = dynamic_cast<wxAuiToolBar*>(map.window);
  ASSERT_NE(bar, nullptr);
  for (const FrameToolItem_S& t : GetMapToolBarTable()) {
    if (!t.id)
      continue;
    wxAuiToolBarItem* tool = bar->FindTool(CMainFrame::WxIdOf(t.id));
    ASSERT_NE(tool, nullptr) << t.id;
    EXPECT_EQ(tool->GetShortHelp(), Wx(ToolTipText(t)));
    EXPECT_EQ(tool->GetLabel(), tool->GetShortHelp());
    EXPECT_EQ(tool->GetKind() == wxITEM_CHECK, IsCheckCommand(t.id)) << t.id;
  }

  // The view's state reaches the buttons and the Map menu.
  GetFrameServices().viewCmdState = [](int32_t id) {
    return id == kIdToggleInfoTip ? ViewCmdState::kChecked : ViewCmdState::kDisabled;
  };
  m_frame->UpdateWindowUI(wxUPDATE_UI_RECURSE);
  bar->UpdateWindowUI(wxUPDATE_UI_RECURSE);
  zvtest::PumpFor(100);
  EXPECT_TRUE(bar->GetToolToggled(CMainFrame::WxIdOf(kIdToggleInfoTip)));
  EXPECT_FALSE(bar->GetToolEnabled(CMainFrame::WxIdOf(kIdFitToWindow)));
  EXPECT_TRUE(m_frame->GetMenuBar()->IsChecked(CMainFrame::WxIdOf(kIdToggleInfoTip)));
  GetFrameServices().viewCmdState = nullptr;

  // An older layout without the map tool bar.
  std::u16string older = U16FromWx(mgr->SavePerspective());
  const size_t at = older.find(u"name=MapToolBar;");
  ASSERT_NE(at, std::u16string::npos);
  older.erase(at, older.find(u'|', at) + 1 - at);
  m_frame->Close(true);
  zvtest::PumpFor(100);
  FrameLayout_S layout = LoadFrameLayout();
  layout.perspective = older;
  SaveFrameLayout(layout);
  m_frame = new CMainFrame;
  ASSERT_TRUE(m_frame->CreateFrame());
  EXPECT_TRUE(wxAuiManager::GetManager(m_frame)->GetPane("MapToolBar").IsShown());
}

TEST_F(MainFrame, RegisteredFactoriesMakeThePanesAndHearTheFrame)
{
  m_frame->Close(true);
  zvtest::PumpFor(100);
  CountingPane* made = nullptr;
  RegisterPaneFactory(kPanePhotoList, [&made](wxWindow* parent) {
    made = new CountingPane(parent);
    return made;
  });
  auto* frame = new CMainFrame;
  ASSERT_TRUE(frame->CreateFrame());
  frame->Reset();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(frame->FindPane(kPanePhotoList), made);
  EXPECT_EQ(made->m_clears, 1);
  const int before = made->m_relabels;
  frame->ResetLocalizedResources();
  EXPECT_EQ(made->m_relabels, before + 1);
}

// A pane made on first show waits under its caption until its page is selected or the
// pane is asked for; it is then made once, in its page's place, and shows the document.
TEST_F(MainFrame, PanesLeftForTheirFirstShowAreMadeInTheirPlaceWhenShownOrAskedFor)
{
  m_frame->Close(true);
  zvtest::PumpFor(100);
  std::map<std::string, CountingPane*> made;
  for (const char* name : {kPaneTrackList, kPanePhotoMgr, kPanePhotoList}) {
    RegisterPaneFactory(
      name,
      [&made, name](wxWindow* parent) {
        EXPECT_EQ(made.count(name), 0u) << name << " made twice";
        return made[name] = new CountingPane(parent);
      },
      PaneBuild_E::kOnFirstShow);
  }
  auto* frame = new CMainFrame;
  ASSERT_TRUE(frame->CreateFrame());
  frame->ActivateFrame();
  frame->Reset();
  frame->ResetLocalizedResources();
  zvtest::PumpFor(50);
  // The first page is shown, so made at once; the other two wait.
  ASSERT_EQ(made.size(), 1u);
  ASSERT_EQ(made.count(kPaneTrackList), 1u);
  wxAuiNotebook* tabs = frame->GetRightTabs();
  const std::vector<std::string> captions = Tabs(tabs);
  const int listIndex = frame->GetPageIndex(kPanePhotoList);
  const int mgrIndex = frame->GetPageIndex(kPanePhotoMgr);
  ASSERT_GT(listIndex, 0);
  ASSERT_GT(mgrIndex, 0);

  tabs->SetSelection(static_cast<size_t>(listIndex));
  zvtest::PumpFor(50);
  ASSERT_EQ(made.count(kPanePhotoList), 1u);
  CountingPane* list = made[kPanePhotoList];
  EXPECT_EQ(tabs->GetPage(static_cast<size_t>(listIndex)), list);
  EXPECT_EQ(tabs->GetSelection(), listIndex);
  EXPECT_EQ(list->m_refreshes, 1);
  EXPECT_EQ(list->m_clears, 0);
  EXPECT_EQ(Tabs(tabs), captions);
  EXPECT_EQ(made.size(), 2u);

  // Asked for, the other is made without being shown.
  wxWindow* mgr = frame->FindPane(kPanePhotoMgr);
  ASSERT_EQ(made.count(kPanePhotoMgr), 1u);
  EXPECT_EQ(mgr, made[kPanePhotoMgr]);
  EXPECT_EQ(tabs->GetPage(static_cast<size_t>(mgrIndex)), mgr);
  EXPECT_EQ(tabs->GetSelection(), listIndex);
  EXPECT_EQ(Tabs(tabs), captions);

  // Once made, each hears the frame like any pane.
  frame->Reset();
  EXPECT_EQ(list->m_clears, 1);
  EXPECT_EQ(made[kPanePhotoMgr]->m_clears, 1);
  tabs->SetSelection(static_cast<size_t>(mgrIndex));
  zvtest::PumpFor(50);
  EXPECT_EQ(made.size(), 3u);
}

TEST_F(MainFrame, LayoutAndPlaceAreKeptAcrossAClose)
{
  m_frame->SetSize(wxRect(30, 40, 700, 500));
  zvtest::PumpFor(100);
  m_frame->Close(true);
  zvtest::PumpFor(100);
  auto* frame = new CMainFrame;
  ASSERT_TRUE(frame->CreateFrame());
  frame->ActivateFrame();
  zvtest::PumpFor(100);
  EXPECT_EQ(frame->GetSize(), wxSize(700, 500));
}

TEST_F(MainFrame, ClosingAModifiedProjectAsksAndOnlyNoOrASaveLetsItGo)
{
  PrjDoc_C::GetInstance()->SetModifiedFlag(true);
  EXPECT_NE(std::string(m_frame->GetTitle().utf8_str()).find("New Project*"), std::string::npos);
  m_ui.m_answer = kIdCancel;
  EXPECT_FALSE(m_frame->Close(false));
  zvtest::PumpFor(100);
  ASSERT_EQ(CMainFrame::Get(), m_frame);
  EXPECT_EQ(Records().back(), "Save changes to New Project?");
  // Yes, then the save's file dialog cancelled: nothing was saved, the window stays.
  m_ui.m_answer = kIdYes;
  m_ui.m_files.clear();
  EXPECT_FALSE(m_frame->Close(false));
  zvtest::PumpFor(100);
  ASSERT_EQ(CMainFrame::Get(), m_frame);
  EXPECT_TRUE(PrjDoc_C::GetInstance()->IsModified());
  m_ui.m_answer = kIdNo;
  m_frame->Close(false);
  zvtest::PumpFor(100);
  EXPECT_EQ(CMainFrame::Get(), nullptr);
}
