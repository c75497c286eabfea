// MapPopupsOnDialog_test.cpp: the main frame with the real area map page under Xvfb:
// the info balloon a click on a placemark shows is hidden as soon as a dialog opens
// (start-up's window form installs the hiding on every dialog), and it stays up for a
// dialog once no project document is active.
#include <gtest/gtest.h>

#include "app/map/MainAreaMapView_C.h"
#include "app/map/ZoomProjection_C.h"
#include "app/map/ui/CAreaMapInfoPopup_C.h"
#include "app/map/ui/CAreaMapPage_C.h"
#include "app/map/ui/CObjPopupInfoWnd.h"
#include "app/shell/PaneTable.h"
#include "app/shell/ShellApp_C.h"
#include "app/shell/ui/CAskTextDlg.h"
#include "app/shell/ui/CFrameShellUi_C.h"
#include "app/shell/ui/CMainFrame.h"
#include "platform/ui/ZvDialog_C.h"
#include "projdb/PrjDB_C.h"
#include "projdb/project/PrjMgr_C.h"
#include "projdb/qorvPOI_C.h"
#include "projdb/qorvType_C.h"
#include "tests/app/shell/FrameTestUtil.h"
#include "tests/support/ui/UiDriver.h"

namespace
{

using namespace zvtest;

constexpr int kWaitMs = 20000;

void SendMouse(wxWindow* w, wxEventType type, const MapPoint_S& p)
{
  wxMouseEvent e(type);
  e.SetEventObject(w);
  e.SetPosition(wxPoint(p.x, p.y));
  e.m_leftDown = type == wxEVT_LEFT_DOWN;
  w->GetEventHandler()->ProcessEvent(e);
}

class MapPopupsOnDialog : public shelltest::StartedShell
{
protected:
  void SetUp() override
  {
    EnsureUiApp();
    StartedShell::SetUp();
    InstallAreaMapHooks();
    RegisterAreaMapViews();
    InstallFrameShellUi();
    SetShellUi(&m_ui);
    ShellApp_C::Get().SetViewOptions(false, true, true);
    m_frame = new CMainFrame;
    ASSERT_TRUE(m_frame->CreateFrame());
    m_frame->ActivateFrame();
    m_frame->Reset();
  }
  void TearDown() override
  {
    ZvDialog_C::SetOpeningHook(nullptr);
    ShellApp_C::Get().SetViewOptions(false, true, false);
    if (CMainFrame::Get())
      CMainFrame::Get()->Close(true);
    PumpFor(100);
    StartedShell::TearDown();
  }

  // Shows the balloon of a new placemark on the frame's area map page.
  CObjPopupInfoWnd* ShowPlacemarkBalloon()
  {
    PrjDB_C* prj = PrjMgr_C::GetInstance()->GetPrjDB();
    if (!prj)
      return nullptr;
    qorvType_C* type = PrjDB_C::AddType(prj, u"Huts", u"", nullptr, nullptr, 9, true);
    qorvPOI_C* poi = CreatePOIObject(prj, u"Hut", type, IntPoint_S(0, 0), GeoPoint_S(8.25, 47.5, 0), nullptr, false);
    prj->InvalidateExtent();
    m_frame->RefreshViews(false);
    auto* page = dynamic_cast<CAreaMapPage_C*>(m_frame->GetAreaMapView());
    if (!poi || !page)
      return nullptr;
    m_frame->SelectPane(kPaneTrackEditor);
    PumpFor(200);
    const wxSize client = page->GetClientSize();
    ZoomProjection_C::GetInstance()->SetView(8.25, 47.5, 14, client.x, client.y);
    page->Invalidate(false);
    PumpFor(100);
    const MapPoint_S p = page->GetView().GeoPointToPixel(poi->GetGeoPoint());
    SendMouse(page, wxEVT_MOTION, p);
    SendMouse(page, wxEVT_LEFT_DOWN, p);
    SendMouse(page, wxEVT_LEFT_UP, p);
    CObjPopupInfoWnd* balloon = page->GetInfoPopup()->GetWindow();
    if (!PumpUntil([&] { return balloon->IsShown(); }, kWaitMs))
      return nullptr;
    return balloon;
  }

  // Opens a dialog of the shell and cancels it, noting whether the balloon was up
  // while the dialog showed.
  bool BalloonUpWhileADialogShows(CObjPopupInfoWnd* balloon)
  {
    bool up = true;
    CAskTextDlg dlg(m_frame, u"Name:", u"");
    UiDriver_C drv;
    drv.OnWindow(dlg.GetTitle(), [&](wxWindow* w) {
      up = balloon->IsShown() || balloon->IsActive();
      Click(w, wxID_CANCEL);
    });
    drv.Start();
    dlg.ShowModal();
    EXPECT_TRUE(drv.AllDone());
    return up;
  }

  CMainFrame* m_frame = nullptr;
};

} // namespace

TEST_F(MapPopupsOnDialog, TheBalloonHidesWhenADialogOpens)
{
  CObjPopupInfoWnd* balloon = ShowPlacemarkBalloon();
  ASSERT_NE(balloon, nullptr);
  ScreenshotAs("balloon_before_dialog");
  EXPECT_FALSE(BalloonUpWhileADialogShows(balloon));
  EXPECT_FALSE(balloon->IsShown());
}

TEST_F(MapPopupsOnDialog, WithoutAnActiveDocumentTheBalloonStays)
{
  CObjPopupInfoWnd* balloon = ShowPlacemarkBalloon();
  ASSERT_NE(balloon, nullptr);
  PrjMgr_C::GetInstance()->SetActiveDoc(nullptr);
  EXPECT_TRUE(BalloonUpWhileADialogShows(balloon));
  PrjMgr_C::GetInstance()->SetActiveDoc(PrjDoc_C::GetInstance());
}
