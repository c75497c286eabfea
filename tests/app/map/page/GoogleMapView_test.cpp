// GoogleMapView_test.cpp: the map page view over a recording browser and real projects
// of the program's project manager: the page events (names, counts, case, empty fields),
// bus events turned into page calls with their exact texts, placemarks added on the
// page (checked with sqlite3), deferral while hidden, the page file rotation, the state
// text, the page language and the position readout.
#include "app/map/GoogleMapView_C.h"

#include <functional>

#include <gtest/gtest.h>

#include "app/map/MapEvents.h"
#include "app/map/MapPageHook.h"
#include "app/map/MapPageStartView.h"
#include "app/map/MapPositionReadout.h"
#include "app/map/ZoomProjection_C.h"
#include "app/photos/PhotoPlacemark.h"
#include "app/shell/NotifyHub_C.h"
#include "app/shell/Options.h"
#include "app/tracks/TrackEvents.h"
#include "base/zqSys/zqUtf.h"
#include "projdb/PrjDB_C.h"
#include "projdb/project/PrjMgr_C.h"
#include "projdb/qorvPOI_C.h"
#include "projdb/track/qorvLine_C.h"
#include "projdb/track/qorvWayPoint_C.h"
#include "tests/app/dest/DestTestUtil.h"
#include "tests/app/export/ExportTestUtil.h"

using desttest::DestTest;

namespace {

// Stands in for the browser control: it records every URL navigated to and every script run,
// reports a fixed 640 by 480 client area, and keeps the last position text and tip, so tests
// compare exact strings instead of driving a real page.
class RecordingBrowser_C final : public MapBrowser_V {
public:
    void Navigate(const std::string& url) override { urls.push_back(url); }
    bool RunScript(const std::string& script) override
    {
        calls.push_back(script);
        // Returning false makes the page look unable to run scripts, so any request for the page's
        // state can never be answered.
        return scriptsRun;
    }
    bool IsMapTabActive() const override { return visible; }
    void GetClientSize(int& w, int& h) const override
    {
        // The page options copy this size, which is why written pages show a width of 640.
        w = 640;
        h = 480;
    }
    bool SetPositionText(const std::u16string& text) override
    {
        status = text;
        return true;
    }
    void ShowTip(const std::u16string& text) override
    {
        tip = text;
        tipShown = true;
    }
    void HideTip() override { tipShown = false; }
    void SetBusy(bool) override {}
    // With deferring, posted work waits for RunPosted (the end of the window's event).
    void RunLater(std::function<void()> fn) override
    {
        // With deferring off, posted work runs inside the call, so a test sees its effects at
        // once; with it on, several requests made in one event can be seen to collapse into one.
        if (deferring)
            posted.push_back(std::move(fn));
        else
            fn();
    }
    // Runs posted work first in, first out, and checks for emptiness again after each item, so
    // work posted while this runs also runs before it returns.
    void RunPosted()
    {
        while (!posted.empty()) {
            auto fn = std::move(posted.front());
            posted.erase(posted.begin());
            fn();
        }
    }

    std::vector<std::function<void()>> posted;
    bool deferring = false;
    // Cleared by a test to play a page whose script cannot answer.
    bool scriptsRun = true;
    std::vector<std::string> urls, calls;
    bool visible = true;
    std::u16string status, tip;
    bool tipShown = false;
};

// Stands in for the window's dialogs and area map: each action is logged as a short text, and both
// edit dialogs return the settable answer, where false plays the user pressing Cancel.
class RecordingActions_C final : public MapPageActions_V {
public:
    bool EditPlacemark(qorvPOI_C* poi) override
    {
        log.push_back("edit " + SysUtf16ToUtf8(poi->GetName()));
        return answer;
    }
    bool EditDestination(qorvPOI_C* poi, int32_t mode) override
    {
        log.push_back("dest " + std::to_string(mode) + " " + SysUtf16ToUtf8(poi->GetName()));
        return answer;
    }
    // Unlike the other actions, this one creates a real placemark in the active project, so the
    // database queries can see it. GeoPoint_S takes longitude first, and the altitude is left
    // unset.
    qorvPOI_C* AddDestination(const std::u16string& name, const std::u16string& desc, double lat, double lon) override
    {
        PrjDB_C* prj = PrjMgr_C::GetInstance()->GetPrjDB();
        qorvPOI_C* poi = CreatePOIObject(prj, name.c_str(), GetPlaceMarkType(), IntPoint_S(),
                                         GeoPoint_S(lon, lat, kGeoUnset), prj->GetGlobalMap(), false);
        SetPlacemarkDescriptionText(poi, zqStrW_C(desc.c_str()));
        return poi;
    }
    void RemoveDestination(qorvPOI_C* poi) override
    {
        log.push_back("remove dest");
        // Deleted for real, so a cancelled destination is gone from the project afterwards.
        DeletePOIWithLinks(poi);
    }
    void CentreAreaMap(double lat, double lon, int32_t level) override
    {
        char text[80];
        // Four decimals make the log stable: a centre at 47.5, 8.25 and level 12 is logged as
        // "centre 47.5000 8.2500 12".
        std::snprintf(text, sizeof text, "centre %.4f %.4f %d", lat, lon, level);
        log.push_back(text);
    }
    void SetEarthMapType(bool earth) override { log.push_back(earth ? "earth" : "not earth"); }

    std::vector<std::string> log;
    bool answer = true;
};

// Records what the view broadcasts: code, sender, object.
struct BusRecorder {
    // Keeps only the two selection codes. The object is read as the pointer at the start of the
    // message and the flag as the byte right after it, which is how the selection message with
    // {poi, 1} arrives here.
    static int32_t On(int32_t sender, int32_t code, void* data, void* user)
    {
        auto* self = static_cast<BusRecorder*>(user);
        if (code == kNotifyPlacemarkSelected || code == kNotifyTrackSelected)
            self->seen.push_back({code, sender, data ? *static_cast<void**>(data) : nullptr,
                                  static_cast<int>(static_cast<uint8_t*>(data)[sizeof(void*)])});
        return 0;
    }
    struct Seen {
        int32_t code, sender;
        void* object;
        int flag;
    };
    std::vector<Seen> seen;
};

// Builds an expected page call the way the view does, so expectations read as a function name plus
// its arguments.
std::string Call(const char* f, std::vector<std::u16string> args)
{
    return MapPageCallText(f, args);
}

class GoogleMapViewTest : public DestTest {
protected:
    // The projection is centred at longitude 8.25, latitude 47.5 on level 12 in a 640 by 480 area;
    // tests that give the page an empty state text expect this zoom of 12 back.
    void SetUp() override
    {
        DestTest::SetUp();
        ZoomProjection_C::GetInstance()->SetView(8.25, 47.5, 12, 640, 480);
        // The hook is installed before the view exists, so the view is built with it already in
        // place.
        InstallMapPageDataHook();
        m_view = std::make_unique<GoogleMapView_C>(&m_browser, &m_actions);
    }
    void TearDown() override
    {
        // The area map query may capture a test's local variable, so it is cleared before that
        // variable goes away.
        SetAreaMapPlaceQuery(nullptr);
        // The view goes before the base tears down the home and workspace it was built over.
        m_view.reset();
        DestTest::TearDown();
    }
    PrjDB_C* Prj() { return Mgr()->GetPrjDB(); }
    qorvPOI_C* Placemark(const std::u16string& name, double lon, double lat)
    {
        // Altitude 0; longitude comes before latitude, as in every GeoPoint_S here.
        return CreatePOIObject(Prj(), name.c_str(), GetPlaceMarkType(), IntPoint_S(), GeoPoint_S(lon, lat, 0),
                               Prj()->GetGlobalMap(), false);
    }
    // A track of logged points (10 s apart from 08:00 UTC) with its start time.
    qorvLine_C* Track(const std::vector<std::pair<double, double>>& lonLat)
    {
        qorvLine_C* line = CreateLineObject(Prj(), u"ride", GetRouteType(Prj()), nullptr, nullptr);
        qorvWayPoint_C* prev = nullptr;
        int i = 0;
        for (auto [lon, lat] : lonLat) {
            // Point i sits 10·i seconds after the start, at 250 m and a logged speed of 36, so the
            // third point (i = 2) reads as 20 seconds elapsed in the readout test.
            prev = CreateWayPointInLineWithLog(Prj(), line, IntPoint_S(i, 0), GeoPoint_S(lon, lat, 250.0),
                                               Prj()->GetGlobalMap(), prev, exptest::Utc(2024, 5, 1, 8, 0, 10 * i),
                                               36.0);
            ++i;
        }
        line->SetStartTime(exptest::Utc(2024, 5, 1, 8, 0, 0));
        return line;
    }
    bool Dispatch(const std::u16string& url) { return m_view->DispatchPageCommand(url); }

    RecordingBrowser_C m_browser;
    RecordingActions_C m_actions;
    std::unique_ptr<GoogleMapView_C> m_view;
};

}  // namespace

TEST(MapPageCall, ArgumentsSurviveAsScriptStrings)
{
    // Holds every character that could end a script string, a script element or a line: quotes,
    // backslash, CR, LF, tab, "</script>", the two line separators, a character outside the basic
    // plane and a control character.
    const std::u16string hostile = u"a\"b'c\\d\r\ne\tf</script>\u2028\u2029\U0001F600\x01";
    const std::string text = MapPageCallText("onPhotoShow", {hostile, u""});
    EXPECT_EQ(text, "if (typeof window.onPhotoShow === 'function') window.onPhotoShow(\"a\\\"b'c\\\\d\\r\\ne\\tf"
                    "\\u003C/script>\\u2028\\u2029\\uD83D\\uDE00\\u0001\",\"\");");
    // With no arguments the call has empty parentheses; the typeof guard keeps a page without the
    // function from throwing.
    EXPECT_EQ(MapPageCallText("appReload", {}),
              "if (typeof window.appReload === 'function') window.appReload();");
    std::string out;
    // Only the round trip through a real interpreter needs node; the exact texts above are checked
    // before any skip.
    if (exptest::Run({"node", "--version"}) != 0)
        GTEST_SKIP() << "node missing";
    // node runs the call against a recorder: the argument arrives unchanged.
    const std::string script = "var window = {onPhotoShow: function(a, b) { process.stdout.write("
                               "JSON.stringify([a, b])); }};" + text;
    ASSERT_EQ(exptest::Run({"node", "-e", script}, &out), 0);
    // JSON.stringify escapes the quote, backslash, CR, LF, tab and control character again, but
    // writes "</script>", the line separators and the emoji unescaped, so these arrive as the
    // original characters.
    std::u16string expected = u"[\"a\\\"b'c\\\\d\\r\\ne\\tf</script>\u2028\u2029\U0001F600\\u0001\",\"\"]";
    EXPECT_EQ(out, SysUtf16ToUtf8(expected));
}

TEST(MapPageState, SixFieldsOrNothing)
{
    struct Case {
        const char16_t* text;
        int type, zoom;
        double lat, lon;
        int balloon;
    };
    // The fields are read as map type, zoom, latitude, longitude, an unused field and the balloon
    // flag; when a text is refused, the option's own values stay (type 0, zoom 4, centre 1, 2).
    const Case cases[] = {
        {u"2:12:47.5:8.25:0:true", 2, 12, 47.5, 8.25, 1},
        {u"2:12:47.5:8.25::true", 0, 4, 1.0, 2.0, 0},     // five fields: no effect
        {u"2:12:47.5:8.25:0:TRUE", 2, 12, 47.5, 8.25, 0},  // case-sensitive
        {u"1:99:47.5:8.25:0:false", 1, 20, 47.5, 8.25, 0},
        {u"1:3:nan:8.25:0:true", 1, 3, 1.0, 2.0, 1},       // no position: centre kept
        {u"", 0, 4, 1.0, 2.0, 0},
        {u"a:b:c:d:e:f:g", 0, 4, 1.0, 2.0, 0},
    };
    for (const Case& c : cases) {
        // A fresh option for each case, with a known centre, so a refused or partial state shows
        // up as that centre kept.
        MapPageOption_S o;
        o.m_startLat = 1.0;
        o.m_startLon = 2.0;
        MapPageState_S s;
        s.Parse(c.text);
        s.ApplyTo(o);
        const std::string what = SysUtf16ToUtf8(c.text);
        EXPECT_EQ(o.m_mapType, c.type) << what;
        EXPECT_EQ(o.m_zoomLevel, c.zoom) << what;
        EXPECT_EQ(o.m_startLat, c.lat) << what;
        EXPECT_EQ(o.m_startLon, c.lon) << what;
        EXPECT_EQ(o.m_balloonOnFocus, c.balloon) << what;
    }
}

TEST(MapPageLanguage, IdsAndLocales)
{
    // The table maps ids to indexes; ids it does not hold give index 0.
    EXPECT_EQ(MapLanguageIndexOfId(1046), 8);
    EXPECT_EQ(MapLanguageIndexOfId(2052), 1);
    EXPECT_EQ(MapLanguageIndexOfId(1029), 0);
    EXPECT_EQ(MapLanguageIndexOfId(1054), 0);
    EXPECT_EQ(MapLanguageIndexOfId(3082), 10);
    // The user's locale counts by its primary language only.
    EXPECT_EQ(MapLanguageIndexOfId(MapLanguageIdOfLocale("pt_BR.UTF-8")), 0);
    EXPECT_EQ(MapLanguageIndexOfId(MapLanguageIdOfLocale("zh_CN.UTF-8")), 2);
    EXPECT_EQ(MapLanguageIndexOfId(MapLanguageIdOfLocale("de_CH")), 5);
    // A locale with no language part, and an empty one, both fall back to the same id.
    EXPECT_EQ(MapLanguageIdOfLocale("C.UTF-8"), 1033);
    EXPECT_EQ(MapLanguageIdOfLocale(""), 1033);
}

TEST_F(GoogleMapViewTest, PageEventTable)
{
    CreateProject("events");
    struct Case {
        const char16_t* url;
        bool command, handled;
        const char* log;  // what the actions saw, "" for nothing
    };
    // Each case gives whether the URL counts as a page command, whether it is handled and what the
    // actions logged. The prefix must be "cmd:" in lower case, event names are case-sensitive, an
    // empty field after the prefix is accepted, and an argument count other than the event's is
    // refused. Out-of-range or unreadable values are accepted but change nothing.
    const Case cases[] = {
        {u"CMD:ReloadGoogleMapPage", false, false, ""},
        {u"file:///tmp/x.htm", false, false, ""},
        {u"cmd::onInitLayout", true, true, ""},
        {u"cmd:oninitlayout", true, false, ""},
        {u"cmd:onInitLayout:extra", true, false, ""},
        {u"cmd:wndZoomTo:47.5:8.25", true, false, ""},
        {u"cmd:wndZoomTo:47.5:8.25:12", true, true, "centre 47.5000 8.2500 12"},
        {u"cmd:wndZoomTo:47.5:nan:12", true, true, ""},
        {u"cmd:wndZoomTo:95:8.25:12", true, true, ""},
        {u"cmd:mapTypeChanged:Earth", true, true, "earth"},
        {u"cmd:mapTypeChanged:earth", true, true, "not earth"},
        {u"cmd:POISaveAsTarget:3", true, true, ""},
        {u"cmd:POISaveAsTarget", true, false, ""},
        {u"cmd:NoSuchEvent:1", true, false, ""},
        {u"cmd:POIProperyEdit:999", true, true, ""},
        {u"cmd:UserAddPOI", true, false, ""},  // no status text yet
        {u"cmd:balloonShown:1", true, true, ""},
        {u"cmd:balloonShown:0", true, true, ""},
        {u"cmd:balloonShown", true, false, ""},
    };
    for (const Case& c : cases) {
        // Cleared for each case, so a case is judged by its own log alone.
        m_actions.log.clear();
        EXPECT_EQ(GoogleMapView_C::IsPageCommand(c.url), c.command) << SysUtf16ToUtf8(c.url);
        EXPECT_EQ(Dispatch(c.url), c.handled) << SysUtf16ToUtf8(c.url);
        std::string log;
        for (const std::string& l : m_actions.log)
            log += l;
        EXPECT_EQ(log, c.log) << SysUtf16ToUtf8(c.url);
    }
    // No page event in the table runs a script back on the page.
    EXPECT_TRUE(m_browser.calls.empty());
}

TEST_F(GoogleMapViewTest, EventsNeedingAProjectAreNotHandledWithoutOne)
{
    // Without CreateProject there is no active project, so each of these is refused and no action
    // runs.
    for (const char16_t* url : {u"cmd:onSelectPOI:9:1", u"cmd:wndZoomTo:1:2:3", u"cmd:POIProperyEdit:1",
                                u"cmd:DestProperyEdit:1"})
        EXPECT_FALSE(Dispatch(url)) << SysUtf16ToUtf8(url);
    EXPECT_TRUE(m_actions.log.empty());
}

TEST_F(GoogleMapViewTest, SelectionOnThePageIsAnnouncedButNotEchoed)
{
    CreateProject("select");
    qorvPOI_C* poi = Placemark(u"Cafe", 8.5, 47.3);
    qorvLine_C* line = Track({{8.5, 47.3}, {8.6, 47.4}});
    BusRecorder rec;
    const int32_t id = NotifyHub_C::GetInstance()->AddListener(&BusRecorder::On, &rec);
    // Type 9 selects a placemark and type 11 a track, each by the id GetId returns.
    EXPECT_TRUE(Dispatch(u"cmd:onSelectPOI:9:" + SysUtf8ToUtf16(std::to_string(poi->GetId()))));
    EXPECT_TRUE(Dispatch(u"cmd:onSelectPOI:11:" + SysUtf8ToUtf16(std::to_string(line->GetId()))));
    EXPECT_TRUE(Dispatch(u"cmd:onSelectPOI:10:1"));   // a waypoint: nothing
    EXPECT_TRUE(Dispatch(u"cmd:onSelectPOI:9:9999"));  // no such placemark: nothing
    // Removed before the checks, so later broadcasts in other tests cannot reach a recorder that
    // has gone out of scope.
    NotifyHub_C::GetInstance()->RemoveListener(id);
    ASSERT_EQ(rec.seen.size(), 2u);
    EXPECT_EQ(rec.seen[0].code, kNotifyPlacemarkSelected);
    // The sender is the view's own listener id; the view ignores broadcasts from that id, which is
    // why nothing is echoed.
    EXPECT_EQ(rec.seen[0].sender, m_view->GetListenerId());
    EXPECT_EQ(rec.seen[0].object, poi);
    // A flag of 1 marks the selection as coming from the page.
    EXPECT_EQ(rec.seen[0].flag, 1);
    EXPECT_EQ(rec.seen[1].code, kNotifyTrackSelected);
    EXPECT_EQ(rec.seen[1].object, line);
    EXPECT_EQ(rec.seen[1].flag, 1);
    // The view's own broadcast does not come back as a page call.
    EXPECT_TRUE(m_browser.calls.empty());
}

TEST_F(GoogleMapViewTest, BusEventsBecomeExactPageCalls)
{
    CreateProject("bus");
    qorvPOI_C* poi = Placemark(u"Cafe \"Zur Post\"", 8.5, 47.3);
    const std::u16string id = SysUtf8ToUtf16(std::to_string(poi->GetId()));
    NotifyHub_C* hub = NotifyHub_C::GetInstance();
    // A flag of 1 asks for a page call; the copy with 0 gives none.
    PlacemarkSelectedMsg_S selected{poi, 1};
    hub->Broadcast(0, kNotifyPlacemarkSelected, &selected);
    PlacemarkSelectedMsg_S notOnPage{poi, 0};
    hub->Broadcast(0, kNotifyPlacemarkSelected, &notOnPage);
    // The removed object is known by id alone, so a null object is enough.
    ObjChangedMsg_S removed{kObjPlacemarkRemoved, nullptr, 17};
    hub->Broadcast(0, kNotifyObjectChanged, &removed);
    ObjChangedMsg_S lineRemoved{kObjLineRemoved, nullptr, 5};
    hub->Broadcast(0, kNotifyObjectChanged, &lineRemoved);
    // A change to many objects with no object named reloads the page's data.
    ObjChangedMsg_S many{kObjChangedMany, nullptr, 0};
    hub->Broadcast(0, kNotifyObjectChanged, &many);
    // The message holds longitude 8.25 before latitude 47.5; the page call swaps them to latitude
    // first and writes each with eight decimals.
    CursorPosMsg_S pos{nullptr, 8.25, 47.5};
    hub->Broadcast(0, kNotifyCursorPos, &pos);
    PhotoPopupMsg_S close{0, nullptr};
    hub->Broadcast(0, kNotifyPhotoPopup, &close);
    // Opening a popup without a photo gives no call.
    PhotoPopupMsg_S noPhoto{1, nullptr};
    hub->Broadcast(0, kNotifyPhotoPopup, &noPhoto);
    hub->Broadcast(m_view->GetListenerId(), kNotifyPlacemarkSelected, &selected);  // its own: ignored
    const std::vector<std::string> expected = {
        Call("onSelectPOI", {u"9", id}),
        Call("onDelPOI", {u"17"}),
        Call("onDelLine", {u"5"}),
        Call("appReload", {}),
        Call("onPosition", {u"47.50000000", u"8.25000000"}),
        Call("onPhotoClose", {}),
    };
    EXPECT_EQ(m_browser.calls, expected);

    m_browser.calls.clear();
    ObjChangedMsg_S edited{kObjChangedMany, poi, 0};
    hub->Broadcast(0, kNotifyObjectChanged, &edited);
    ASSERT_EQ(m_browser.calls.size(), 1u);
    // The name is escaped twice: its quote becomes \" inside the single-quoted object text, then
    // the script string escapes both the backslash and the quote, giving \\\" on the page.
    // Latitude and longitude get six decimals here. Only the start is compared, since more fields
    // follow the name.
    const std::string prefix = "if (typeof window.onEditPOI === 'function') window.onEditPOI(\"{'id':" +
                               std::to_string(poi->GetId()) + ",'lat':47.300000,'lon':8.500000,'name':'Cafe \\\\\\\"Zur Post\\\\\\\"'";
    EXPECT_EQ(m_browser.calls[0].substr(0, prefix.size()), prefix);
}

TEST_F(GoogleMapViewTest, ZoomAndSelectionWhileHiddenWaitForTheFocus)
{
    CreateProject("hidden");
    qorvPOI_C* poi = Placemark(u"Cafe", 8.5, 47.3);
    m_browser.visible = false;
    // While the tab is hidden, the zoom still moves the projection to level 9 and the placemark is
    // remembered, but no script runs.
    m_view->JsZoomTo(46.0, 7.0, 9, false);
    m_view->JsSelectPOI(poi, false);
    EXPECT_TRUE(m_browser.calls.empty());
    EXPECT_EQ(ZoomProjection_C::GetInstance()->GetLevel(), 9);
    EXPECT_EQ(m_view->GetRememberedPOI(), poi);
    m_browser.visible = true;
    m_view->OnSetFocus();
    const std::u16string id = SysUtf8ToUtf16(std::to_string(poi->GetId()));
    // On focus the zoom comes before the selection.
    const std::vector<std::string> expected = {Call("wndZoomTo", {u"46.00000000", u"7.00000000", u"9"}),
                                               Call("onSelectPOI", {u"9", id})};
    EXPECT_EQ(m_browser.calls, expected);
    // A remembered placemark is selected again at every focus.
    m_browser.calls.clear();
    m_view->OnSetFocus();
    // Two calls again: nothing remembered is dropped by being sent once.
    EXPECT_EQ(m_browser.calls.size(), 2u);
}

TEST_F(GoogleMapViewTest, HiddenRewritesCollapseAndTheLastStateWins)
{
    CreateProject("defer");
    Placemark(u"Cafe", 8.5, 47.3);
    m_browser.visible = false;
    // While hidden, the import only marks a reload as pending; the two state answers replace each
    // other.
    NotifyHub_C::GetInstance()->Broadcast(0, kNotifyContentImported, nullptr);
    EXPECT_TRUE(Dispatch(u"cmd:RefreshStatus:1:5:40.5:3.25:0:true"));
    EXPECT_TRUE(Dispatch(u"cmd:RefreshStatus:2:7:41.5:4.25:0:false"));
    EXPECT_TRUE(m_browser.urls.empty());
    EXPECT_TRUE(m_view->IsReloadPending());
    m_browser.visible = true;
    m_view->OnSetFocus();
    // One page for three requests, using the second state: type 2, zoom 7, latitude 41.5.
    ASSERT_EQ(m_browser.urls.size(), 1u);
    const MapPageOption_S& o = m_view->GetLastOptions();
    EXPECT_EQ(o.m_mapType, 2);
    EXPECT_EQ(o.m_zoomLevel, 7);
    EXPECT_EQ(o.m_startLat, 41.5);
    EXPECT_EQ(o.m_calledByReload, 1);
    EXPECT_EQ(o.m_width, 640);
    EXPECT_FALSE(m_view->IsReloadPending());
    // A forced rewrite (the document's) is written at once, hidden or not.
    m_browser.visible = false;
    m_view->LoadMapPage(true, nullptr);
    EXPECT_EQ(m_browser.urls.size(), 2u);
}

TEST_F(GoogleMapViewTest, RewritesAskedInOneEventGiveOnePage)
{
    CreateProject("once");
    Placemark(u"Cafe", 8.5, 47.3);
    // From here, posted work waits for RunPosted, as at the end of a real window event.
    m_browser.deferring = true;
    // A project open: the document's forced refresh and the bus event 0 (tab hidden).
    m_browser.visible = false;
    m_view->RequestMapPage(true);
    NotifyHub_C::GetInstance()->Broadcast(0, kNotifyProjectChanged, nullptr);
    // Both requests were posted, not run.
    EXPECT_TRUE(m_browser.urls.empty());
    // The two posted requests give one page.
    m_browser.RunPosted();
    ASSERT_EQ(m_browser.urls.size(), 1u);
    EXPECT_FALSE(m_view->IsReloadPending());  // forced: written although hidden
    // No state was asked for, so the page is not marked as written by a reload.
    EXPECT_EQ(m_view->GetLastOptions().m_calledByReload, 0);
    // Requests in a later event give a page of their own.
    m_browser.visible = true;
    NotifyHub_C::GetInstance()->Broadcast(0, kNotifyContentImported, nullptr);
    NotifyHub_C::GetInstance()->Broadcast(0, kNotifyContentImported, nullptr);
    m_browser.RunPosted();
    // One page more for the two imports, not two.
    EXPECT_EQ(m_browser.urls.size(), 2u);
}

TEST_F(GoogleMapViewTest, PhotosAddedKeepThePagesViewAndAPageThatCannotAnswerIsWrittenAnyway)
{
    CreateProject("photos");
    Placemark(u"Cafe", 8.5, 47.3);
    m_view->LoadMapPage(true, nullptr);
    ASSERT_TRUE(m_view->IsMapPageShown());
    m_browser.deferring = true;
    m_browser.urls.clear();
    m_browser.calls.clear();
    // Photos added: the document refreshes its views and the view asks the page for its
    // state; the page's answer writes the one page, with the page's zoom and centre.
    int32_t kind = 0;
    // The document's forced refresh and the photo event are both asked for within one event.
    m_view->RequestMapPage(true);
    NotifyHub_C::GetInstance()->Broadcast(0, kNotifyPhotoListChanged, &kind);
    ASSERT_FALSE(m_browser.calls.empty());
    // The view asks the page for its state by running appReload and writes nothing until the
    // answer comes.
    EXPECT_EQ(m_browser.calls.back(), Call("appReload", {}));
    m_browser.RunPosted();
    EXPECT_TRUE(m_browser.urls.empty());
    // The answer "0:15:47.31:8.49:0:false" writes the page with the page's own zoom and centre.
    EXPECT_TRUE(Dispatch(u"cmd:RefreshStatus:0:15:47.31:8.49:0:false"));
    ASSERT_EQ(m_browser.urls.size(), 1u);
    EXPECT_EQ(m_view->GetLastOptions().m_zoomLevel, 15);
    EXPECT_EQ(m_view->GetLastOptions().m_startLat, 47.31);
    EXPECT_EQ(m_view->GetLastOptions().m_calledByReload, 1);
    // A page whose script cannot run cannot answer: the rewrite is not lost.
    m_browser.scriptsRun = false;
    m_view->RequestMapPage(true);
    NotifyHub_C::GetInstance()->Broadcast(0, kNotifyPhotoListChanged, &kind);
    m_browser.RunPosted();
    ASSERT_EQ(m_browser.urls.size(), 2u);
    EXPECT_EQ(m_view->GetLastOptions().m_calledByReload, 0);
}

TEST_F(GoogleMapViewTest, PageFilesCycleThroughFiveNamesAndEmptyProjectsStartAtDefault)
{
    CreateProject("cycle");
    std::vector<std::string> names;
    for (int i = 0; i < 6; ++i) {
        m_view->LoadMapPage(true, nullptr);
        // Keeps the file name after the last slash of the navigated URL.
        names.push_back(m_browser.urls.back().substr(m_browser.urls.back().rfind('/') + 1));
    }
    // "GoogleMapTempFile" is 17 characters long, so index 17 holds the digit. The starting digit
    // is taken from the first name, since the rotation may begin anywhere.
    const int first = names[0][17] - '0';
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(names[i], "GoogleMapTempFile" + std::to_string((first + i) % 5) + ".htm");
    EXPECT_TRUE(m_view->IsMapPageShown());
    const MapPageOption_S& o = m_view->GetLastOptions();
    // The project has no placemarks, so the page starts at zoom 2 on latitude 45, longitude 10.
    EXPECT_EQ(o.m_zoomLevel, 2);
    EXPECT_EQ(o.m_startLat, 45.0);
    EXPECT_EQ(o.m_startLon, 10.0);
    EXPECT_EQ(o.m_funcSaveAsTarget, 0);
    const std::string file = m_browser.urls.back().substr(7);
    EXPECT_TRUE(std::filesystem::exists(file)) << file;
    // A state text, even an empty one, keeps the projection's centre and zoom.
    const std::u16string none;
    m_view->LoadMapPage(true, &none);
    // 12 is the projection's level from SetUp, not the default zoom of 2.
    EXPECT_EQ(m_view->GetLastOptions().m_zoomLevel, 12);
    EXPECT_EQ(m_view->GetLastOptions().m_calledByReload, 1);
}

TEST_F(GoogleMapViewTest, WithoutAProjectTheStartPageOrBlankIsShown)
{
    m_view->LoadMapPage(true, nullptr);
    ASSERT_EQ(m_browser.urls.size(), 1u);
    const std::string& url = m_browser.urls[0];
    // Either outcome is accepted, since the start page may or may not be present where the test
    // runs.
    EXPECT_TRUE(url == "about:blank" || url.find("googleMap_init_en.htm") != std::string::npos) << url;
    EXPECT_FALSE(m_view->IsMapPageShown());
}

TEST_F(GoogleMapViewTest, AnUnwritablePageShowsBlank)
{
    CreateProject("unwritable");
    // Folders in place of every page file name: no page can be written, even by root.
    const std::filesystem::path folder = SysUtf16ToUtf8(Mgr()->GetActiveProjectFolder().GetText());
    // A folder takes each of the kMapPageFileCount names, so every try in the rotation fails.
    for (int i = 0; i < kMapPageFileCount; ++i)
        std::filesystem::create_directory(MapPageFileName(folder.string(), i));
    m_view->LoadMapPage(true, nullptr);
    ASSERT_EQ(m_browser.urls.size(), 1u);
    EXPECT_EQ(m_browser.urls[0], "about:blank");
    EXPECT_FALSE(m_view->IsMapPageShown());
}

TEST_F(GoogleMapViewTest, PlacemarkAddedOnThePageIsKeptOnOkAndRemovedOnCancel)
{
    CreateProject("add");
    // The status text holds the request: latitude, longitude, name, another field and the
    // description. The colon inside "Open 9:00" splits it into fields that are joined back without
    // the colon.
    m_view->SetStatusText(u"cmd:UserAddPOI:47.5:8.25:Viewpoint:x:Open 9:00");
    EXPECT_TRUE(Dispatch(u"cmd:UserAddPOI"));
    // Traced through the oracle: the placemark is stored at 47.5, 8.25 under the given name, and
    // the description row reads "Open 900".
    EXPECT_EQ(Query("SELECT fRealLati || ' ' || fRealLong FROM POI WHERE fName = 'Viewpoint' AND fZero = 0;"),
              "47.5 8.25");
    EXPECT_EQ(Query("SELECT v.fValue FROM Val v JOIN POI p ON p.fID = v.fStartID WHERE v.fStartType = 9 AND "
                    "p.fName = 'Viewpoint' AND v.fZero = 0 AND p.fZero = 0;"),
              "Open 900");
    ASSERT_EQ(m_browser.calls.size(), 1u);
    EXPECT_EQ(m_browser.calls[0].rfind("if (typeof window.onAddPOI === 'function') window.onAddPOI(\"{'id':", 0), 0u);

    m_actions.answer = false;
    m_browser.calls.clear();
    // Only a position: the placemark takes the name "My PlaceMark". The edit dialog answers
    // Cancel, so it is deleted again and the page is not told of it.
    m_view->SetStatusText(u"cmd:UserAddPOI:40:3");
    EXPECT_TRUE(Dispatch(u"cmd:UserAddPOI"));
    EXPECT_EQ(Query("SELECT count(*) FROM POI WHERE fName = 'My PlaceMark' AND fZero = 0;"), "0");
    EXPECT_TRUE(m_browser.calls.empty());
    // Both placemarks went through the edit dialog, the kept one and the cancelled one.
    EXPECT_EQ(m_actions.log, (std::vector<std::string>{"edit Viewpoint", "edit My PlaceMark"}));
}

TEST_F(GoogleMapViewTest, PlacemarkRequestsWithBadPositionsCreateNothing)
{
    CreateProject("bad");
    // Latitude nan and 91, longitude inf and -180.5, a missing longitude and a wrong prefix: each
    // is refused before any placemark exists.
    for (const char16_t* status : {u"cmd:UserAddPOI:nan:8", u"cmd:UserAddPOI:91:8", u"cmd:UserAddPOI:45:inf",
                                   u"cmd:UserAddPOI:45:-180.5", u"cmd:UserAddPOI:45", u"cmx:UserAddPOI:45:8"}) {
        m_view->SetStatusText(status);
        // Whether each is handled is not checked; only that nothing is created or edited.
        Dispatch(u"cmd:UserAddPOI");
    }
    EXPECT_EQ(Query("SELECT count(*) FROM POI WHERE fZero = 0;"), "0");
    EXPECT_TRUE(m_actions.log.empty());
}

TEST_F(GoogleMapViewTest, DestinationAddedOnThePage)
{
    CreateProject("dest");
    // Destinations use mode 1 and the name "My Destination". Each tag in the description becomes
    // CRLF and the colon before "ok" is dropped, giving "\r\nTop\r\n viewok".
    m_view->SetStatusText(u"cmd:UserAddDest:47.5:8.25:<b>Top</b> view:ok");
    EXPECT_TRUE(Dispatch(u"cmd:UserAddDest"));
    EXPECT_EQ(m_actions.log, (std::vector<std::string>{"dest 1 My Destination"}));
    ASSERT_EQ(m_browser.calls.size(), 1u);
    EXPECT_NE(m_browser.calls[0].find("window.onAddDest(\"{'id':"), std::string::npos);
    EXPECT_EQ(Query("SELECT v.fValue FROM Val v JOIN POI p ON p.fID = v.fStartID WHERE v.fStartType = 9 AND "
                    "p.fName = 'My Destination' AND v.fZero = 0;"),
              "\r\nTop\r\n viewok");
    m_actions.answer = false;
    m_actions.log.clear();
    // The same status text is read again; with Cancel, the new destination is removed through
    // RemoveDestination.
    EXPECT_TRUE(Dispatch(u"cmd:UserAddDest"));
    EXPECT_EQ(m_actions.log, (std::vector<std::string>{"dest 1 My Destination", "remove dest"}));
}

TEST_F(GoogleMapViewTest, ReadoutTakesTheNearestPointWithinTenPixels)
{
    CreateProject("readout");
    ZoomProjection_C* proj = ZoomProjection_C::GetInstance();
    proj->SetView(8.5, 47.3, 16, 640, 480);
    // Degrees of longitude per pixel at level 16, so positions below are given in pixels from the
    // centre.
    const double px = proj->GetLonPerPixel(16);
    // Points 0, 8 and 16 pixels east of the centre, and a second track's point at 8
    // pixels west (as far as the first track's second point).
    qorvLine_C* east = Track({{8.5, 47.3}, {8.5 + 8 * px, 47.3}, {8.5 + 16 * px, 47.3}});
    qorvLine_C* west = Track({{8.5 - 8 * px, 47.3}, {8.5 - 40 * px, 47.3}});
    const std::vector<qorvWayPoint_C*> e = exptest::PointsOf(east);
    const std::vector<qorvWayPoint_C*> w = exptest::PointsOf(west);
    // One pixel east: e[0] is 1 pixel away, e[1] 7 pixels away.
    EXPECT_EQ(FindWayPointNearPoint(Prj(), 47.3, 8.5 + 1 * px, *proj), e[0]);
    // 13 pixels east: e[2] is 3 pixels away, nearer than e[1] at 5.
    EXPECT_EQ(FindWayPointNearPoint(Prj(), 47.3, 8.5 + 13 * px, *proj), e[2]);
    // (Pixels are truncated, so 27 pixels away may still reach the point at 16.)
    EXPECT_EQ(FindWayPointNearPoint(Prj(), 47.3, 8.5 + 28 * px, *proj), nullptr);
    // 25 pixels west: the nearest west point is 15 pixels away and w[0] 17, both beyond ten.
    EXPECT_EQ(FindWayPointNearPoint(Prj(), 47.3, 8.5 - 25 * px, *proj), nullptr);
    // Twelve pixels north of a point is beyond the limit too.
    EXPECT_EQ(FindWayPointNearPoint(Prj(), 47.3 + 12 * proj->GetLatPerPixel(16), 8.5, *proj), nullptr);
    // Equally near points: the first found wins (first track in the query's order).
    qorvWayPoint_C* tie = FindWayPointNearPoint(Prj(), 47.3, 8.5, *proj);
    EXPECT_EQ(tie, e[0]);
    // Without a project there is nothing to find.
    EXPECT_EQ(FindWayPointNearPoint(nullptr, 47.3, 8.5, *proj), nullptr);

    // 15 pixels east is 1 pixel from e[2], the third point of its track.
    EXPECT_TRUE(Dispatch(u"cmd:mapMouseMove:47.3:" + SysUtf8ToUtf16(std::to_string(8.5 + 15 * px))));
    EXPECT_TRUE(m_browser.tipShown);
    EXPECT_EQ(SysUtf16ToUtf8(m_browser.tip).substr(SysUtf16ToUtf8(m_browser.tip).find('\n') + 1),
              "Elapsed Time: 0hr 00min 20sec\nSpeed: 36 km/h\nAltitude: 250 m");
    EXPECT_TRUE(Dispatch(u"cmd:mapMouseMove:47.3:9.5"));
    EXPECT_FALSE(m_browser.tipShown);
    // Degrees, minutes and seconds by default: 47.3 is 47°18' since 0.3 · 60 = 18, and 9.5 is
    // 9°30'.
    EXPECT_EQ(SysUtf16ToUtf8(m_browser.status), "Latitude: 47°18'0\"N \t Longitude: 9°30'0\"E            ");
    SaveLatLongUnitToReg(1);
    EXPECT_TRUE(Dispatch(u"cmd:mapMouseMove:47.3:9.5"));
    // Unit 1 shows decimal degrees with six digits.
    EXPECT_EQ(SysUtf16ToUtf8(m_browser.status), "Latitude: 47.300000° \t Longitude: 9.500000°            ");
    SaveDistanceUnitToReg(1);
    EXPECT_TRUE(Dispatch(u"cmd:mapMouseMove:47.3:" + SysUtf8ToUtf16(std::to_string(8.5 + 15 * px))));
    // Distance unit 1 converts the same point: 36 km/h / 1.609 ≈ 22 mi/h and 250 m · 3.281 ≈ 820
    // ft.
    EXPECT_NE(m_browser.tip.find(u"Speed: 22 mi/h\nAltitude: 820 ft"), std::u16string::npos)
        << SysUtf16ToUtf8(m_browser.tip);
}

TEST_F(GoogleMapViewTest, TheTipStaysAwayWhileABalloonIsOpen)
{
    CreateProject("balloon");
    ZoomProjection_C* proj = ZoomProjection_C::GetInstance();
    proj->SetView(8.5, 47.3, 16, 640, 480);
    // The second point is 0.0001 degrees east, so a mouse at 8.5 lies on the track.
    Track({{8.5, 47.3}, {8.5001, 47.3}});
    const std::u16string onTrack = u"cmd:mapMouseMove:47.3:8.5";
    EXPECT_TRUE(Dispatch(onTrack));
    EXPECT_TRUE(m_browser.tipShown);
    // A click on a placemark opens its balloon: the tip goes and does not come back
    // while the mouse moves over the track (the status text still follows).
    EXPECT_TRUE(Dispatch(u"cmd:balloonShown:1"));
    EXPECT_FALSE(m_browser.tipShown);
    EXPECT_TRUE(Dispatch(onTrack));
    EXPECT_FALSE(m_browser.tipShown);
    EXPECT_NE(SysUtf16ToUtf8(m_browser.status).find("47°18'0\"N"), std::string::npos);
    // Closed: tips again. A new page starts without a balloon.
    EXPECT_TRUE(Dispatch(u"cmd:balloonShown:0"));
    EXPECT_TRUE(Dispatch(onTrack));
    EXPECT_TRUE(m_browser.tipShown);
    EXPECT_TRUE(Dispatch(u"cmd:balloonShown:1"));
    // A new page clears the open balloon, so the tip shows again without balloonShown:0.
    m_view->LoadMapPage(true, nullptr);
    EXPECT_TRUE(Dispatch(onTrack));
    EXPECT_TRUE(m_browser.tipShown);
}

// Regression: a project whose area map showed a picture without geo-reference opened its
// page at the picture's "centre" near 0 N 0 E, on empty ground.
TEST_F(GoogleMapViewTest, PagesStartOnTheAreaMapOnlyWhereItShowsTheEarth)
{
    CreateProject("start");
    Placemark(u"Cafe", 8.5, 47.3);
    bool earth = true;
    // Returns the local flag, so each case decides whether the area map shows the earth; TearDown
    // clears the query before the flag goes away.
    SetAreaMapPlaceQuery([&earth] { return earth; });
    ZoomProjection_C* proj = ZoomProjection_C::GetInstance();
    struct Case {
        const char* what;
        double lon, lat;
        int level;
        bool earth;
        const char16_t* state;  // null: not called by reload
        int zoom;
        double startLat, startLon;
    };
    // Only a shown area map on the earth gives its centre and level. A picture's plane, or an area
    // map never shown (level 0), starts at zoom 2 on 0, 0 even though the project has a placemark.
    // A state text of the page's own view wins over both.
    const Case cases[] = {
        {"the area map's place", 8.25, 47.5, 12, true, nullptr, 12, 47.5, 8.25},
        {"a picture's plane", 0.0011, -0.0011, 17, false, nullptr, 2, 0.0, 0.0},
        {"a picture's plane, rewritten later", 0.0011, -0.0011, 17, false, u"", 2, 0.0, 0.0},
        {"a picture's plane, the page's own view", 0.0011, -0.0011, 17, false, u"0:15:47.31:8.49:0:false", 15, 47.31,
         8.49},
        {"an area map never shown", 0.0, 0.0, 0, true, nullptr, 2, 0.0, 0.0},
    };
    for (const Case& c : cases) {
        proj->SetView(c.lon, c.lat, c.level, 640, 480);
        earth = c.earth;
        const std::u16string state = c.state ? c.state : u"";
        // A null state means the page is not written as a reload.
        m_view->LoadMapPage(true, c.state ? &state : nullptr);
        const MapPageOption_S& o = m_view->GetLastOptions();
        EXPECT_EQ(o.m_zoomLevel, c.zoom) << c.what;
        EXPECT_EQ(o.m_startLat, c.startLat) << c.what;
        EXPECT_EQ(o.m_startLon, c.startLon) << c.what;
    }
    // Nor does the page follow a picture's plane when its tab is shown.
    proj->SetView(0.0011, -0.0011, 17, 640, 480);
    earth = false;
    m_browser.calls.clear();
    m_view->OnSetFocus();
    // Latitude comes first: this asks for -0.0011, 0.0011 at level 17. While the map shows a
    // picture, neither the focus nor this zoom reaches the page.
    m_view->JsZoomTo(-0.0011, 0.0011, 17, true);
    EXPECT_TRUE(m_browser.calls.empty());
    earth = true;
    m_view->OnSetFocus();
    // Once the map shows the earth, the zoom kept from before is sent at the next focus.
    EXPECT_EQ(m_browser.calls, std::vector<std::string>{Call("wndZoomTo", {u"-0.00110000", u"0.00110000", u"17"})});
}
