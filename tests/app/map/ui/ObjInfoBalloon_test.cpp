// ObjInfoBalloon_test.cpp: the area map's info balloon and the map key dialog under
// Xvfb.  A click on a placemark of the real area map window shows the balloon (224 x 170
// with a 204 x 100 form, the arrow on the placemark) holding the placemark's page from
// the project folder, a hostile name shown as text, page scripts off and a file link
// refused; a click on the empty map hides it.  The balloon keeps its show delay for the
// same target and hides on Escape in its form or when the program loses the focus.  The
// key dialog: Escape leaves the key empty, OK keeps blanks, the link opens the option's
// address on the desktop.
#include <cstdlib>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/hyperlink.h>

#include "app/map/MainAreaMapView_C.h"
#include "app/map/ObjInfoPage.h"
#include "app/map/ZoomProjection_C.h"
#include "app/map/ui/CAreaMapInfoPopup_C.h"
#include "app/map/ui/CGoogleMapKeyDlg.h"
#include "app/map/ui/CMainAreaMapWnd.h"
#include "app/map/ui/CObjInfoForm.h"
#include "app/map/ui/CObjPopupInfoWnd.h"
#include "app/shell/ShellApp_C.h"
#include "app/shell/ShellUi_V.h"
#include "app/shell/ui/WxText.h"
#include "base/zqSys/zqUtf.h"
#include "platform/MhtArchive.h"
#include "projdb/PrjDB_C.h"
#include "projdb/project/PrjMgr_C.h"
#include "projdb/qorvPOI_C.h"
#include "projdb/qorvType_C.h"
#include "projdb/qorvValue_C.h"
#include "tests/support/ZvTest.h"
#include "tests/support/ui/UiDriver.h"

namespace fs = std::filesystem;
using namespace zvtest;

namespace
{

constexpr int kWaitMs = 20000;
const char16_t kHostile[] = u"Hut \"A\" <b>x</b></script>\u2028&amp;";

class StubDoc_C final : public PrjMgrDoc_V
{
public:
  bool IsModified() const override { return false; }
  void SetModifiedFlag(bool) override {}
};

void PostMouse(wxWindow* w, wxEventType type, int x, int y)
{
  wxMouseEvent e(type);
  e.SetEventObject(w);
  e.SetPosition(wxPoint(x, y));
  e.m_leftDown = type == wxEVT_LEFT_DOWN;
  w->GetEventHandler()->ProcessEvent(e);
}

class InfoBalloonTest : public ::testing::Test
{
protected:
  static void SetUpTestSuite()
  {
    setenv("WEBKIT_DISABLE_COMPOSITING_MODE", "1", 0);
    EnsureUiApp();
  }

  void SetUp() override
  {
    PrjMgr_C* mgr = PrjMgr_C::GetInstance();
    mgr->CloseActiveProject();
    mgr->SetActiveDoc(&m_doc);
    ASSERT_EQ(mgr->InitPrjMgr(nullptr), kPrjOk);
    zqStrW_C name(u"Trips");
    int32_t code = 0;
    mgr->CreateProject(name, code);
    m_prj = mgr->GetPrjDB();
    ASSERT_NE(m_prj, nullptr);
    m_folder = fs::path(mgr->GetActiveProjectFolder().ToUtf8());
  }

  void TearDown() override
  {
    ShellApp_C::Get().SetViewOptions(false, true, false);
    PrjMgr_C::GetInstance()->CloseActiveProject();
    PrjMgr_C::GetInstance()->SetActiveDoc(nullptr);
  }

  qorvPOI_C* HostilePlacemark()
  {
    qorvType_C* type = PrjDB_C::AddType(m_prj, u"Huts", u"", nullptr, nullptr, 9, true);
    qorvPOI_C* poi = CreatePOIObject(m_prj, kHostile, type, IntPoint_S(0, 0), GeoPoint_S(8.25, 47.5, 0), nullptr, false);
    qorvValDef_C* file = PrjDB_C::AddValDef(m_prj, u"Plan", type, 11, false);
    PrjDB_C::AddValue(m_prj, u"plan.txt", poi, file);
    m_prj->InvalidateExtent();
    return poi;
  }

  StubDoc_C m_doc;
  PrjDB_C* m_prj = nullptr;
  fs::path m_folder;
};

TEST_F(InfoBalloonTest, ClickOnAPlacemarkShowsItsPageInTheBalloon)
{
  qorvPOI_C* poi = HostilePlacemark();
  ASSERT_NE(poi, nullptr);
  ShellApp_C::Get().SetViewOptions(false, true, true);

  auto* frame = new wxFrame(nullptr, wxID_ANY, "Area map", wxPoint(0, 0), wxSize(900, 700));
  auto* wnd = new CMainAreaMapWnd(frame);
  frame->Show();
  PumpFor(200);
  MainAreaMapView_C& view = wnd->GetView();
  view.SetProject(m_prj);
  wnd->ShowMap(m_prj->GetGlobalMap(), u"");
  const wxSize client = wnd->GetClientSize();
  ZoomProjection_C::GetInstance()->SetView(8.25, 47.5, 14, client.x, client.y);
  wnd->Invalidate(false);
  PumpFor(200);

  const MapPoint_S p = view.GeoPointToPixel(poi->GetGeoPoint());
  PostMouse(wnd, wxEVT_MOTION, p.x, p.y);
  PostMouse(wnd, wxEVT_LEFT_DOWN, p.x, p.y);
  PostMouse(wnd, wxEVT_LEFT_UP, p.x, p.y);
  ASSERT_EQ(view.GetFirstSelected(), poi);
  CObjPopupInfoWnd* balloon = wnd->GetInfoPopup()->GetWindow();
  ASSERT_TRUE(balloon->IsActive());
  CObjInfoForm* form = balloon->GetForm();
  CMyHtmlEditCtrl* browser = form->GetBrowser();
  ASSERT_TRUE(PumpUntil([&] { return balloon->IsShown() && browser->IsLoaded(); }, kWaitMs));

  // The balloon holds its page without scrolling: from 200 x 100 it grows as far as the
  // page needs, up to 400 x 300; the window is 24 x 70 larger than that content, the form
  // 4 wider; the arrow's tip 6 inside the target square's corner.
  auto fits = [&] {
    wxString t;
    return browser->RunScript("String(document.documentElement.scrollHeight <= window.innerHeight && "
                              "document.documentElement.scrollWidth <= window.innerWidth)",
                              &t) &&
           t == "true";
  };
  ASSERT_TRUE(PumpUntil([&] { return fits() || balloon->GetContentSize() == wxSize(400, 300); }, kWaitMs))
      << balloon->GetContentSize().x << "x" << balloon->GetContentSize().y;
  const wxSize content = balloon->GetContentSize();
  EXPECT_GE(content.x, 200);
  EXPECT_GE(content.y, 100);
  EXPECT_LE(content.x, 400);
  EXPECT_LE(content.y, 300);
  EXPECT_EQ(balloon->GetSize(), content + wxSize(24, 70));
  EXPECT_EQ(form->GetSize(), content + wxSize(4, 0));
  EXPECT_EQ(form->GetPosition(), wxPoint(10, 10));
  const wxPoint onScreen = wnd->ClientToScreen(wxPoint(p.x, p.y));
  const BalloonGeometry_S& g = balloon->GetGeometry();
  EXPECT_EQ(balloon->GetPosition() + wxPoint(g.arrow[1].x, g.arrow[1].y), onScreen - wxPoint(2, 2));

  // The page comes from the project folder; the name is text; page scripts are off.
  EXPECT_TRUE(fs::equivalent(form->GetPageFile().parent_path(), m_folder)) << form->GetPageFile();
  EXPECT_TRUE(browser->GetCurrentURL().Contains("ObjInfoTempFile"));
  EXPECT_FALSE(browser->IsJavaScriptEnabled());
  EXPECT_FALSE(browser->IsEditable());
  wxString text;
  ASSERT_TRUE(browser->RunScript("document.querySelector('.POIHdr').textContent", &text));
  EXPECT_EQ(text, WxFromU16(kHostile));
  ASSERT_TRUE(browser->RunScript("String(document.getElementsByTagName('b').length)", &text));
  EXPECT_EQ(text, "0");
  // The style sheet and the pictures of web/ reach the page.
  ASSERT_TRUE(browser->RunScript("getComputedStyle(document.body).backgroundColor", &text));
  EXPECT_EQ(text, "rgb(255, 255, 225)");
  ASSERT_TRUE(browser->RunScript("String(document.images[0].naturalWidth)", &text));
  EXPECT_EQ(text, "16");
  PumpFor(500);  // WebKit paints after the load
  EXPECT_TRUE(ScreenshotAs("area_map_balloon"));

  // The file link does nothing: refused and only remembered.
  const wxString page = browser->GetCurrentURL();
  ASSERT_TRUE(browser->RunScript("document.querySelector('a').click(); 1", &text));
  ASSERT_TRUE(PumpUntil([&] { return !form->GetLastUrl().empty(); }, kWaitMs));
  EXPECT_TRUE(form->GetLastUrl().StartsWith("file://")) << form->GetLastUrl();
  PumpFor(300);
  EXPECT_EQ(browser->GetCurrentURL(), page);
  EXPECT_TRUE(balloon->IsShown());

  // Moving the pointer away leaves it; a click on the empty map hides it.
  PostMouse(wnd, wxEVT_MOTION, p.x + 100, p.y + 100);
  PumpFor(450);
  EXPECT_TRUE(balloon->IsShown());
  PostMouse(wnd, wxEVT_LEFT_DOWN, p.x + 100, p.y + 100);
  PostMouse(wnd, wxEVT_LEFT_UP, p.x + 100, p.y + 100);
  EXPECT_FALSE(balloon->IsActive());
  EXPECT_FALSE(balloon->IsShown());
  frame->Destroy();
  PumpFor(100);
}

TEST_F(InfoBalloonTest, SameTargetKeepsTheDelayEscapeAndFocusLossHideAndOptionOffOnlyPrepares)
{
  qorvPOI_C* poi = HostilePlacemark();
  auto* frame = new wxFrame(nullptr, wxID_ANY, "Owner", wxPoint(0, 0), wxSize(400, 300));
  frame->Show();
  auto* balloon = new CObjPopupInfoWnd;
  ASSERT_TRUE(balloon->CreateBalloon(frame));
  balloon->SetObject(poi);
  balloon->SetContentSize(wxSize(200, 100));
  const wxRect target(600, 500, 16, 16);
  ASSERT_TRUE(balloon->ShowTip(frame, target, false));
  EXPECT_TRUE(balloon->IsShowPending());
  EXPECT_FALSE(balloon->IsShown());
  ASSERT_TRUE(PumpUntil([&] { return balloon->IsShown(); }, 3000));
  EXPECT_TRUE(balloon->ShowTip(frame, target, false));
  EXPECT_FALSE(balloon->IsShowPending());  // not restarted
  // A target near the top flips the balloon below it, the form 60 below the top.
  ASSERT_TRUE(balloon->ShowTip(frame, wxRect(600, 20, 16, 16), true));
  EXPECT_EQ(balloon->GetGeometry().flip, kBalloonFlipDown);
  EXPECT_EQ(balloon->GetForm()->GetPosition(), wxPoint(10, 60));
  balloon->HideTip();
  EXPECT_FALSE(balloon->IsShown());
  EXPECT_EQ(balloon->GetTargetRect(), wxRect());

  // Escape in the form, or the program losing the focus, hides it.
  ASSERT_TRUE(balloon->ShowTip(frame, target, true));
  PressKey(balloon->GetForm(), WXK_ESCAPE);
  ASSERT_TRUE(PumpUntil([&] { return !balloon->IsActive(); }, 3000));
  EXPECT_FALSE(balloon->IsShown());
  ASSERT_TRUE(balloon->ShowTip(frame, target, true));
  EXPECT_TRUE(balloon->IsShown());
  wxActivateEvent away(wxEVT_ACTIVATE_APP, false);
  wxTheApp->ProcessEvent(away);
  EXPECT_FALSE(balloon->IsActive());
  EXPECT_FALSE(balloon->IsShown());

  // Without the info tip option the selection's page is written, nothing shown.
  const fs::path shownPage = balloon->GetForm()->GetPageFile();
  balloon->PrepareObjectPage();
  EXPECT_FALSE(balloon->IsShown());
  EXPECT_NE(balloon->GetForm()->GetPageFile(), shownPage);
  EXPECT_TRUE(fs::exists(balloon->GetForm()->GetPageFile()));
  balloon->Destroy();
  frame->Destroy();
  PumpFor(100);
}

TEST_F(InfoBalloonTest, AttachedPicturesAndFilesAreFoundInTheProjectsAttachments)
{
  PrjMgr_C* mgr = PrjMgr_C::GetInstance();
  const fs::path attach(mgr->GetSavedAttachFolder().ToUtf8());
  for (const char* size : {"299x20", "300x20"}) {
    const auto r = RunCaptured({"convert", "-size", size, "xc:#3070c0", (attach / (std::string(size) + ".png")).string()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
  }
  WriteFileBytes(attach / "broken.png", "not a picture");
  WriteFileBytes(attach / "a b.txt", "text");
  mgr->SaveAttachments();

  qorvType_C* type = PrjDB_C::AddType(m_prj, u"Huts", u"", nullptr, nullptr, 9, true);
  qorvPOI_C* poi = CreatePOIObject(m_prj, u"P", type, IntPoint_S(0, 0), GeoPoint_S(8.25, 47.5, 0), nullptr, false);
  const std::pair<const char16_t*, const char16_t*> values[] = {
      {u"Narrow", u"299x20.png"}, {u"Wide", u"300x20.png"}, {u"Broken", u"broken.png"}, {u"Gone", u"gone.png"}};
  for (const auto& [name, file] : values)
    PrjDB_C::AddValue(m_prj, file, poi, PrjDB_C::AddValDef(m_prj, name, type, 15, false));
  PrjDB_C::AddValue(m_prj, u"a b.txt", poi, PrjDB_C::AddValDef(m_prj, u"Doc", type, 11, false));

  std::u16string page;
  ASSERT_TRUE(RenderObjInfoPage(poi, page));
  const std::string text = SysUtf16ToUtf8(page);
  const std::string url = "file://" + ZvMht::PercentEncode((attach / "").string(), "/");
  EXPECT_NE(text.find("<img src=\"" + url + "299x20.png\" alt=\"299x20.png\" class=\"normal\">"), std::string::npos)
      << text;
  EXPECT_NE(text.find("<a href=\"" + url + "300x20.png\"><img src=\"" + url +
                      "300x20.png\" alt=\"300x20.png\" class=\"small\"></a>"),
            std::string::npos);
  EXPECT_EQ(text.find("broken.png"), std::string::npos);  // does not load: left out
  EXPECT_EQ(text.find("gone.png"), std::string::npos);
  EXPECT_NE(text.find("<a href=\"" + url + "a%20b.txt\">a b.txt</a>"), std::string::npos);
}

TEST(MapKeyDialog, EscapeLeavesTheKeyEmptyAndOkKeepsItAsTyped)
{
  EnsureUiApp();
  struct Case {
    const char* typed;
    bool ok;
    const char16_t* key;
  };
  const Case cases[] = {{"typed then escaped", false, u""}, {"  k 1  ", true, u"  k 1  "}, {"", true, u""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    CGoogleMapKeyDlg dlg;
    UiDriver_C drv;
    drv.OnWindow(WxString(CGoogleMapKeyDlg::kStrCaption), [&](wxWindow* w) {
      SetText(w, CGoogleMapKeyDlg::kIdKey, c.typed);
      if (c.ok)
        Click(w, wxID_OK);
      else
        PressKey(w, WXK_ESCAPE);
    });
    drv.Start();
    EXPECT_EQ(dlg.ShowModal(), c.ok ? wxID_OK : wxID_CANCEL);
    EXPECT_EQ(SysUtf16ToUtf8(dlg.GetMapKey().Std()), SysUtf16ToUtf8(c.key));
  }
  EXPECT_EQ(WxString(CGoogleMapKeyDlg::kStrCaption), "Input map tile service key");
}

TEST(MapKeyDialog, LinkOpensTheOptionsAddressOnTheDesktop)
{
  EnsureUiApp();
  HeadlessUi_C ui;
  SetShellUi(&ui);
  {
    CGoogleMapKeyDlg dlg;
    EXPECT_EQ(dlg.GetLinkTarget(), "https://operations.osmfoundation.org/policies/tiles/");
    auto* link = static_cast<wxHyperlinkCtrl*>(dlg.FindWindow(CGoogleMapKeyDlg::kIdLink));
    ASSERT_NE(link, nullptr);
    wxHyperlinkEvent click(link, CGoogleMapKeyDlg::kIdLink, link->GetURL());
    link->GetEventHandler()->ProcessEvent(click);
  }
  SetShellUi(nullptr);
  ASSERT_EQ(ui.GetRecords().size(), 1u);
  EXPECT_EQ(ui.GetRecords()[0].kind, UiRecord_S::kOpenWithDesktop);
  EXPECT_EQ(SysUtf16ToUtf8(ui.GetRecords()[0].text.Std()), "https://operations.osmfoundation.org/policies/tiles/");
}

} // namespace
