// CGoogleMapView_test.cpp: the map page view with the real browser (WebKitGTK under
// Xvfb) and a real project: the written page loads and starts, a click on a placemark
// on the page is announced on the bus (the area map selects it), the add tool creates
// a placemark (checked with sqlite3) that the page then shows, an area map move moves
// the page, and "cmd:" events of a page the view did not load are not taken.
#include <gtest/gtest.h>
#include <wx/aui/auibook.h>
#include <wx/dcclient.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/sizer.h>

#include "app/map/MapEvents.h"
#include "app/map/ZoomProjection_C.h"
#include "app/map/ui/CGoogleMapView.h"
#include "app/shell/NotifyHub_C.h"
#include "app/shell/Options.h"
#include "base/zqSys/zqUtf.h"
#include "platform/ui/CWebBrowser2.h"
#include "projdb/PrjDB_C.h"
#include "projdb/project/PrjMgr_C.h"
#include "projdb/qorvPOI_C.h"
#include "tests/app/dest/DestTestUtil.h"
#include "tests/support/ui/UiDriver.h"

namespace {

using namespace zvtest;
constexpr int kWaitMs = 30000;

struct SelectedRecorder {
    static int32_t On(int32_t, int32_t code, void* data, void* user)
    {
        if (code == kNotifyPlacemarkSelected && data)
            static_cast<SelectedRecorder*>(user)->seen.push_back(static_cast<PlacemarkSelectedMsg_S*>(data)->m_placemark);
        return 0;
    }
    std::vector<qorvPOI_C*> seen;
};

class GoogleMapViewWindowTest : public desttest::DestTest {
protected:
    static void SetUpTestSuite()
    {
        setenv("WEBKIT_DISABLE_COMPOSITING_MODE", "1", 0);
        EnsureUiApp();
    }

    void SetUp() override
    {
        DestTest::SetUp();
        SaveOptionText(u"MapTileURL", u"http://127.0.0.1:9/{z}/{x}/{y}.png");
        RegisterGoogleMapPane();
        m_frame = new wxFrame(nullptr, wxID_ANY, "Map page test", wxDefaultPosition, wxSize(800, 600));
        m_view = new CGoogleMapView(m_frame);
        auto* fill = new wxBoxSizer(wxVERTICAL);
        fill->Add(m_view, 1, wxEXPAND);
        m_frame->SetSizer(fill);
        m_frame->Show();
        m_frame->Layout();
    }

    void TearDown() override
    {
        m_frame->Destroy();
        PumpFor(50);
        DestTest::TearDown();
    }

    PrjDB_C* Prj() { return Mgr()->GetPrjDB(); }
    qorvPOI_C* Cafe()
    {
        return CreatePOIObject(Prj(), u"Cafe", GetPlaceMarkType(), IntPoint_S(), GeoPoint_S(8.5, 47.3, 0),
                               Prj()->GetGlobalMap(), false);
    }

    wxString Js(const wxString& script)
    {
        wxString out;
        m_view->GetBrowser()->RunScript(script, &out);
        return out;
    }

    // Writes the page and waits until its script has built the map.
    void ShowPage()
    {
        m_view->RefreshIfActive();
        ASSERT_TRUE(PumpUntil([&] { return Js("String(typeof zvMap === 'object' && zvMap !== null)") == "true"; },
                              kWaitMs));
        PumpFor(300);
    }

    wxFrame* m_frame = nullptr;
    CGoogleMapView* m_view = nullptr;
};

}  // namespace

TEST_F(GoogleMapViewWindowTest, PlacemarkClickedOnThePageIsSelected)
{
    CreateProject("click");
    qorvPOI_C* cafe = Cafe();
    ShowPage();
    SelectedRecorder rec;
    const int32_t id = NotifyHub_C::GetInstance()->AddListener(&SelectedRecorder::On, &rec);
    Js(wxString::Format("zvMarkers[%u].marker._icon.dispatchEvent(new MouseEvent('click', {bubbles: true}))",
                        cafe->GetId()));
    EXPECT_TRUE(PumpUntil([&] { return !rec.seen.empty(); }, kWaitMs));
    NotifyHub_C::GetInstance()->RemoveListener(id);
    ASSERT_EQ(rec.seen.size(), 1u);
    EXPECT_EQ(rec.seen[0], cafe);
    ScreenshotAs("google_map_view_page");
}

TEST_F(GoogleMapViewWindowTest, AddToolCreatesAPlacemarkThePageThenShows)
{
    // A working folder whose address needs percent-encoding.
    CreateProject("add tool \u00e9#1");
    ShowPage();
    Js("document.querySelector('.zvAddPoi').click(); zvMap.fire('click', {latlng: L.latLng(47.5, 8.25)});");
    ASSERT_TRUE(PumpUntil([&] { return Query("SELECT count(*) FROM POI WHERE fZero = 0;") == "1"; }, kWaitMs));
    EXPECT_EQ(Query("SELECT fName || ' ' || fRealLati || ' ' || fRealLong FROM POI WHERE fZero = 0;"),
              "My PlaceMark 47.5 8.25");
    EXPECT_TRUE(PumpUntil([&] { return Js("String(Object.keys(zvMarkers).length)") == "1"; }, kWaitMs));
}

TEST_F(GoogleMapViewWindowTest, AreaMapMovesMoveThePage)
{
    CreateProject("follow");
    ShowPage();
    ZoomProjection_C* proj = ZoomProjection_C::GetInstance();
    proj->SetView(9.5, 46.25, 11, 800, 600);
    FollowAreaMapView(*proj);
    EXPECT_TRUE(PumpUntil([&] { return Js("String(zvMap.getZoom())") == "11"; }, kWaitMs));
    EXPECT_EQ(Js("zvMap.getCenter().lat.toFixed(4) + ' ' + zvMap.getCenter().lng.toFixed(4)"), "46.2500 9.5000");
}

TEST_F(GoogleMapViewWindowTest, EventsOfAnotherPageAreNotTaken)
{
    CreateProject("other");
    qorvPOI_C* cafe = Cafe();
    ShowPage();
    SelectedRecorder rec;
    const int32_t id = NotifyHub_C::GetInstance()->AddListener(&SelectedRecorder::On, &rec);
    // A page the view did not write asks for a selection: refused and dropped.
    const bool loaded = [&] {
        bool done = false;
        m_view->GetBrowser()->SetLoadedHandler([&](const wxString&) { done = true; });
        m_view->GetBrowser()->LoadHtml(wxString::Format(
            "<a id='x' href='cmd:onSelectPOI:9:%u'>x</a><script>document.getElementById('x').click()</script>",
            cafe->GetId()));
        return PumpUntil([&] { return done; }, kWaitMs);
    }();
    EXPECT_TRUE(loaded);
    PumpFor(500);
    NotifyHub_C::GetInstance()->RemoveListener(id);
    EXPECT_TRUE(rec.seen.empty());
}

namespace {

// The view as the main frame holds it: a page of a tab container, here behind another
// page at first.
class GoogleMapViewTabTest : public desttest::DestTest {
protected:
    static void SetUpTestSuite()
    {
        setenv("WEBKIT_DISABLE_COMPOSITING_MODE", "1", 0);
        EnsureUiApp();
    }

    void SetUp() override
    {
        DestTest::SetUp();
        SaveOptionText(u"MapTileURL", u"http://127.0.0.1:9/{z}/{x}/{y}.png");
        RegisterGoogleMapPane();
        m_frame = new wxFrame(nullptr, wxID_ANY, "Map tab test", wxDefaultPosition, wxSize(800, 600));
        m_tabs = new wxAuiNotebook(m_frame, wxID_ANY);
        auto* other = new wxPanel(m_tabs);
        other->Bind(wxEVT_PAINT, [this, other](wxPaintEvent&) {
            wxPaintDC dc(other);
            m_otherPainted = true;
        });
        m_tabs->AddPage(other, "Track Editor", true);
        m_view = new CGoogleMapView(m_tabs);
        m_tabs->AddPage(m_view, "Google Map", false);
        auto* fill = new wxBoxSizer(wxVERTICAL);
        fill->Add(m_tabs, 1, wxEXPAND);
        m_frame->SetSizer(fill);
        m_frame->Show();
        m_frame->Layout();
    }

    void TearDown() override
    {
        m_frame->Destroy();
        PumpFor(50);
        DestTest::TearDown();
    }

    wxFrame* m_frame = nullptr;
    wxAuiNotebook* m_tabs = nullptr;
    CGoogleMapView* m_view = nullptr;
    bool m_otherPainted = false;
};

}  // namespace

// No WebKit while the map tab has not been shown; the page loads and starts when it is.
TEST_F(GoogleMapViewTabTest, PageStartsWhenItsTabIsFirstShown)
{
    CreateProject("tab");
    m_view->RefreshIfActive();
    ASSERT_TRUE(PumpUntil([&] { return m_otherPainted; }, kWaitMs));
    PumpFor(100);  // what the first paint posted has run
    EXPECT_EQ(m_view->GetBrowser()->GetWebView(), nullptr);

    m_tabs->SetSelection(1);
    ASSERT_TRUE(PumpUntil(
        [&] {
            wxString out;
            return m_view->GetBrowser()->RunScript("String(typeof zvMap === 'object' && zvMap !== null)", &out) &&
                   out == "true";
        },
        kWaitMs));
    EXPECT_NE(m_view->GetBrowser()->GetWebView(), nullptr);
}
