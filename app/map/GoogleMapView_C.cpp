// GoogleMapView_C.cpp: the map page view's page rewrites, focus, bus reactions and page
// calls. Headless map layer. The page events are in GoogleMapPageEvents.cpp.
#include "app/map/GoogleMapView_C.h"

#include "app/export/ExportText_C.h"
#include "app/export/MapPageData.h"
#include "app/export/MapPageLiterals.h"
#include "app/map/XhtmlPageWriter_C.h"
#include "app/map/ChinaOffset.h"
#include "app/map/MapEvents.h"
#include "app/map/MapPageStartView.h"
#include "app/map/ZoomProjection_C.h"
#include "app/photos/CMediaFile.h"
#include "app/photos/CPhoto.h"
#include "app/photos/CPhotoManager.h"
#include "app/shell/DebugLog.h"
#include "app/shell/NotifyHub_C.h"
#include "app/shell/Options.h"
#include "app/tracks/TrackEvents.h"
#include "base/zqSys/zqPtrList_C.h"
#include "base/zqSys/zqUtf.h"
#include "platform/ZvPaths.h"
#include "projdb/PrjDB_C.h"
#include "projdb/project/PrjFile_C.h"
#include "projdb/project/PrjMgr_C.h"
#include "projdb/qorvPOI_C.h"
#include "projdb/track/qorvLine_C.h"

namespace {

// The bus code that i_OnNotify handles like a project change: it requests a page rewrite.
constexpr int32_t kNotifyMapOptionsChanged = 18;
// Relative to ZvPaths::ShareDir().
constexpr const char* kStartPage = "web/googleMap_init_en.htm";

// Page files are reused in rotation: NextMapPageFileIndex cycles this through 0 to
// kMapPageFileCount - 1.
int32_t g_pageFileCounter = 0;
// The most recently constructed view, which receives FollowAreaMapView; a destructor clears it
// only when it is that view.
GoogleMapView_C* g_follower = nullptr;

PrjDB_C* OpenPrj()
{
    return PrjMgr_C::GetInstance()->GetPrjDB();
}

std::u16string Int(int64_t v)
{
    ExportText_C t;
    t.Int(v);
    return SysUtf8ToUtf16(t.View());
}

// Eight digits after the point, for coordinates sent to the page.
std::u16string Deg(double v)
{
    ExportText_C t;
    t.Fixed(v, 8);
    return SysUtf8ToUtf16(t.View());
}

// The first int32 of bus data, or -1 for null data; i_OnNotify treats 0, 1 and 2 as photo or media
// change kinds.
int32_t KindOf(void* data)
{
    return data ? *static_cast<const int32_t*>(data) : -1;
}

}  // namespace

// The call is guarded by typeof, so a page without the function ignores it; each argument becomes
// a double-quoted script string, e.g. {u"a\"b"} gives window.f("a\"b");.
std::string MapPageCallText(const char* function, const std::vector<std::u16string>& args)
{
    ExportText_C call;
    call.Lit("if (typeof window.").Lit(function).Lit(" === 'function') window.").Lit(function).Ch('(');
    static constexpr char kHex[] = "0123456789ABCDEF";
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (i > 0)
            call.Ch(',');
        call.Ch('"');
        for (char16_t c : args[i]) {
            switch (c) {
            case u'"': call.Lit("\\\""); continue;
            case u'\\': call.Lit("\\\\"); continue;
            case u'\n': call.Lit("\\n"); continue;
            case u'\r': call.Lit("\\r"); continue;
            case u'\t': call.Lit("\\t"); continue;
            default: break;
            }
            if (c < 0x20 || c == u'<' || c == 0x2028 || c == 0x2029 || (c >= 0xD800 && c <= 0xDFFF) || c >= 0x7F) {
                // Every non-ASCII unit as \uXXXX: surrogate pairs stay pairs in the script.
                call.Lit("\\u").Ch(kHex[c >> 12]).Ch(kHex[(c >> 8) & 15]).Ch(kHex[(c >> 4) & 15]).Ch(kHex[c & 15]);
                continue;
            }
            call.Ch(static_cast<char>(c));
        }
        call.Ch('"');
    }
    call.Lit(");");
    return std::string(call.View());
}

// A '/' is added unless the folder is empty or already ends in one: ("/p", 3) gives
// "/p/GoogleMapTempFile3.htm", and an empty folder gives a relative name.
std::string MapPageFileName(const std::string& folder, int32_t n)
{
    std::string path = folder;
    if (!path.empty() && path.back() != '/')
        path.push_back('/');
    return path + "GoogleMapTempFile" + std::to_string(n) + ".htm";
}

// The current index is returned before the counter advances; with kMapPageFileCount 3 the calls
// yield 0, 1, 2, 0.
int32_t NextMapPageFileIndex()
{
    const int32_t n = g_pageFileCounter++;
    if (g_pageFileCounter >= kMapPageFileCount)
        g_pageFileCounter = 0;
    return n;
}

GoogleMapView_C::GoogleMapView_C(MapBrowser_V* browser, MapPageActions_V* actions)
    : m_pBrowser(browser), m_pActions(actions), m_pProjection(ZoomProjection_C::GetInstance())
{
    // The listener id doubles as the sender of this view's own broadcasts, which i_OnBus uses to
    // skip them.
    m_listenerId = NotifyHub_C::GetInstance()->AddListener(i_OnBus, this);
    g_follower = this;
}

GoogleMapView_C::~GoogleMapView_C()
{
    NotifyHub_C::GetInstance()->RemoveListener(m_listenerId);
    if (g_follower == this)
        g_follower = nullptr;
}

// Unforced: while the map tab is hidden, JsZoomTo only stores the view in the shared projection.
void FollowAreaMapView(const ZoomProjection_C& projection)
{
    if (g_follower)
        g_follower->JsZoomTo(projection.GetCenterLat(), projection.GetCenterLon(), projection.GetLevel(), false);
}

bool GoogleMapView_C::i_Visible() const
{
    return m_pBrowser->IsMapTabActive();
}

void GoogleMapView_C::i_Navigate(const std::string& url)
{
    m_pageUrl = url;
    // A newly loaded page has no balloon open, so the track point tip is allowed again.
    m_balloonShown = false;
    m_pBrowser->Navigate(url);
}

void GoogleMapView_C::ShowFirstPage()
{
    // Clearing this makes i_Reload rewrite the page rather than call appReload on the start page.
    m_mapPageShown = false;
    const std::filesystem::path share = ZvPaths::ShareDir();
    const std::filesystem::path start = share / kStartPage;
    std::error_code ec;
    i_Navigate(!share.empty() && std::filesystem::is_regular_file(start, ec) ? MapFileUrl(start.string())
                                                                             : std::string("about:blank"));
}

void GoogleMapView_C::LoadMapPage(bool force, const std::u16string* state)
{
    // Unforced while hidden, only the request is recorded, and OnSetFocus does it with the
    // recorded state.
    if (!force && !i_Visible()) {
        m_reloadPending = true;
        m_pendingState = state ? *state : std::u16string();
        return;
    }
    m_pBrowser->SetBusy(true);
    int width = 0, height = 0;
    m_pBrowser->GetClientSize(width, height);
    MapPageOption_S o;
    // The area map's view, when it is a place on the Earth (else the page shows its box).
    const MapStartView_S start = MapPageStartView(*m_pProjection);
    o.m_zoomLevel = static_cast<uint8_t>(start.m_level);
    o.m_startLat = start.m_lat;
    o.m_startLon = start.m_lon;
    // Values parsed from the page's saved state override the area map's view.
    if (state) {
        MapPageState_S parsed;
        parsed.Parse(*state);
        parsed.ApplyTo(o);
    }
    o.m_languageIndex = GetGoogleMapLanguageIndex();
    o.m_mapSource = LoadUseChinaGoogleMapFromReg() ? kMapSourceChina : kMapSourceStandard;
    o.m_calledByReload = state ? 1 : 0;
    o.m_funcSaveAsTarget = 0;
    o.m_width = width;
    o.m_height = height;

    PrjMgr_C* mgr = PrjMgr_C::GetInstance();
    PrjDB_C* prj = mgr->GetPrjDB();
    PrjFile_C* file = mgr->GetPrjFile();
    zqPtrList_C lines, pois;
    if (prj) {
        prj->ListLines(lines, nullptr, true);
        prj->ListPOIsInArea(pois, nullptr, GeoBounds_S());
    }
    CPhotoManager* photos = CPhotoManager::GetInstance();
    // With no project, or an empty one and no state, the page opens on a fixed wide view: level 2
    // at 45° N, 10° E.
    if (!prj || (lines.IsEmpty() && pois.IsEmpty() && photos->GetPhotoCount() == 0 && !state)) {
        o.m_zoomLevel = 2;
        o.m_startLat = 45.0;
        o.m_startLon = 10.0;
    }
    m_lastOptions = o;
    // The page is built afresh, so no selection is carried over, and OnSetFocus will not reload
    // again.
    m_rememberedPOI = nullptr;
    m_rememberedLine = nullptr;
    m_reloadPending = false;
    m_pendingState.clear();
    if (!prj || !file) {
        ShowFirstPage();
        m_pBrowser->SetBusy(false);
        return;
    }
    // The file goes into the active project folder, under the next name in the rotation.
    const std::string path =
        MapPageFileName(mgr->GetActiveProjectFolder().ToUtf8(), NextMapPageFileIndex());
    const zqStrW_C photoFolder = photos->GetTempFolder();
    if (file->WriteMapViewPage(SysUtf8ToUtf16(path).c_str(), lines, pois, &o, photoFolder.GetText())) {
        i_Navigate(MapFileUrl(path));
        m_mapPageShown = true;
    } else {
        WriteDebugLog(("Map page: could not write " + path + "\n").c_str());
        i_Navigate("about:blank");
        m_mapPageShown = false;
    }
    m_pBrowser->SetBusy(false);
}

// Requests only accumulate: force stays set once any caller asked for it, and one posted flush
// serves them all.
void GoogleMapView_C::RequestMapPage(bool force)
{
    m_requested = true;
    m_requestForced = m_requestForced || force;
    i_PostFlush();
}

void GoogleMapView_C::i_PostFlush()
{
    // At most one flush is posted at a time; i_Call clears this flag when it must repost a flush
    // that returned early.
    if (m_flushPosted)
        return;
    m_flushPosted = true;
    m_pBrowser->RunLater([this] { i_FlushMapPage(); });
}

void GoogleMapView_C::i_FlushMapPage()
{
    // Posted work can run inside a page call (the browser waits for the script's answer
    // in a loop of its own): the rewrite waits until the call is over, so the requests
    // of the event that made the call still join it.
    if (m_scriptDepth > 0) {
        m_flushAfterScript = true;
        return;
    }
    // All flags are taken and cleared first; when an appReload answer is awaited, the rewrite is
    // held back in m_heldBack and m_heldForced instead of being done.
    const bool requested = m_requested;
    const bool force = m_requestForced;
    const bool asked = m_pageAsked;
    m_flushPosted = m_requested = m_requestForced = m_pageAsked = false;
    m_heldBack = requested && asked;
    m_heldForced = force;
    if (requested && !asked)
        LoadMapPage(force, nullptr);
}

void GoogleMapView_C::OnSetFocus()
{
    if (m_reloadPending) {
        // Copied because LoadMapPage clears m_pendingState, the member the pointer would otherwise
        // refer to.
        const std::u16string state = m_pendingState;
        LoadMapPage(true, &state);
    }
    JsZoomTo(m_pProjection->GetCenterLat(), m_pProjection->GetCenterLon(), m_pProjection->GetLevel(), true);
    // After a reload, LoadMapPage has cleared both remembered objects, so only the zoom is sent.
    if (m_rememberedPOI)
        JsSelectPOI(m_rememberedPOI, true);
    if (m_rememberedLine)
        JsSelectLine(m_rememberedLine, true);
}

int32_t GoogleMapView_C::i_OnBus(int32_t sender, int32_t code, void* data, void* user)
{
    auto* self = static_cast<GoogleMapView_C*>(user);
    // Messages this view broadcast itself are skipped; the result is always 0.
    if (sender != self->m_listenerId)
        self->i_OnNotify(code, data);
    return 0;
}

void GoogleMapView_C::i_Reload()
{
    // The map page can reload itself by script; any other page needs a rewrite, which waits while
    // the tab is hidden.
    if (m_mapPageShown)
        JsAppReload();
    else
        LoadMapPage(false, nullptr);
}

void GoogleMapView_C::i_OnNotify(int32_t code, void* data)
{
    CPhotoManager* photos = CPhotoManager::GetInstance();
    CPhoto* selPhoto = photos->GetSelectedPhoto();
    CMediaFile* selMedia = photos->GetSelectedMedia();
    switch (code) {
    case kNotifyProjectChanged:
    case kNotifyContentImported:
    case kNotifyMapOptionsChanged:
        RequestMapPage(false);
        break;
    case kNotifyPhotoListChanged:
    case kNotifyMediaChanged: {
        qorvPOI_C* placemark = code == kNotifyPhotoListChanged ? (selPhoto ? selPhoto->GetPlacemark() : nullptr)
                                                               : (selMedia ? selMedia->GetPlacemark() : nullptr);
        const int32_t kind = KindOf(data);
        // Kind 0 remembers the placemark and reloads the page, kind 1 selects it, and kind 2
        // refreshes its info window, for photos only.
        if (kind == 0) {
            m_rememberedPOI = placemark;
            i_Reload();
        } else if (kind == 1) {
            JsSelectPOI(placemark, false);
        } else if (kind == 2 && code == kNotifyPhotoListChanged) {
            JsUpdatePoiInfoWindow(placemark);
        }
        break;
    }
    case kNotifyPhotoSelected:
        if (data)
            JsSelectPOI(static_cast<CPhoto*>(data)->GetPlacemark(), false);
        break;
    case kNotifyMediaSelected:
        if (data)
            JsSelectPOI(static_cast<CMediaFile*>(data)->GetPlacemark(), false);
        break;
    case kNotifyPlacemarkSelected: {
        const auto* msg = static_cast<const PlacemarkSelectedMsg_S*>(data);
        // Only messages with flag 1 move the page's selection.
        if (msg && msg->m_flag == 1)
            JsSelectPOI(msg->m_placemark, false);
        break;
    }
    case kNotifyTrackSelected: {
        const auto* msg = static_cast<const TrackSelectedMsg_S*>(data);
        if (msg && msg->m_flag == 1)
            JsSelectLine(msg->m_track, false);
        break;
    }
    case kNotifyObjectChanged: {
        const auto* msg = static_cast<const ObjChangedMsg_S*>(data);
        if (!msg)
            break;
        auto* object = static_cast<qorvObject_C*>(msg->m_object);
        switch (msg->m_subCode) {
        case kObjChangedMany:
            // A null object reloads the whole page; a POI or a line updates just that object, and
            // other types change nothing.
            if (!object)
                JsAppReload();
            else if (object->GetTypeId() == kTypePOI)
                JsEditPOI(static_cast<qorvPOI_C*>(object));
            else if (object->GetTypeId() == kTypeLine)
                JsEditLine(static_cast<qorvLine_C*>(object));
            break;
        case kObjLineAddedBack: JsAddLine(static_cast<qorvLine_C*>(object)); break;
        // Removals pass only the message's id to the page.
        case kObjLineRemoved: JsDelLine(msg->m_id); break;
        case kObjPlacemarkAdded: JsAddPOI(static_cast<qorvPOI_C*>(object)); break;
        case kObjPlacemarkRemoved: JsDelPOI(msg->m_id); break;
        case kObjLinePointsRemoved:
        case kObjWaypointMoved: JsEditLine(static_cast<qorvLine_C*>(object)); break;
        case kObjPhotoTimesShifted:
            // The selected photo's placemark is remembered before the page reloads by script.
            m_rememberedPOI = selPhoto ? selPhoto->GetPlacemark() : nullptr;
            JsAppReload();
            break;
        default: break;
        }
        break;
    }
    case kNotifyCursorPos: {
        const auto* msg = static_cast<const CursorPosMsg_S*>(data);
        if (!msg)
            break;
        GeoPoint_S p(msg->m_lon, msg->m_lat, kGeoUnset);
        // This is the reverse of ReadPagePosition: the area map's position is shifted into the
        // tile frame before it is shown.
        if (LoadUseChinaGoogleMapFromReg())
            p = ChinaOffsetToMap(p);
        JsPosition(p.m_lon, p.m_lat);
        break;
    }
    case kNotifyPhotoPopup: {
        const auto* msg = static_cast<const PhotoPopupMsg_S*>(data);
        if (msg)
            JsPhotoShow(msg->m_show != 0, msg->m_photo);
        break;
    }
    default:
        break;
    }
}

bool GoogleMapView_C::i_Call(const char* function, const std::vector<std::u16string>& args)
{
    // The depth marks a page call in progress, during which i_FlushMapPage defers; once the
    // outermost call returns, a deferred flush is posted afresh, clearing m_flushPosted first
    // because the early return left it set.
    ++m_scriptDepth;
    const bool ran = m_pBrowser->RunScript(MapPageCallText(function, args));
    if (--m_scriptDepth == 0 && m_flushAfterScript) {
        m_flushAfterScript = false;
        m_flushPosted = false;
        i_PostFlush();
    }
    return ran;
}

void GoogleMapView_C::i_CallMarker(const char* function, qorvPOI_C* poi)
{
    ExportText_C literal;
    const zqStrW_C folder = CPhotoManager::GetInstance()->GetTempFolder();
    // The marker object is built as a script literal and passed as a single escaped string
    // argument.
    BuildMarkerJsObject(poi, literal, folder.GetText(), LoadUseChinaGoogleMapFromReg(), kMapPhotoLive, nullptr);
    i_Call(function, {SysUtf8ToUtf16(literal.View())});
}

void GoogleMapView_C::i_CallLine(const char* function, qorvLine_C* line)
{
    ExportText_C literal;
    BuildLineJsObject(line, literal, LoadUseChinaGoogleMapFromReg());
    i_Call(function, {SysUtf8ToUtf16(literal.View())});
}

void GoogleMapView_C::JsSelectPOI(qorvPOI_C* poi, bool force)
{
    // Remembered even when it is sent, so OnSetFocus selects it again later.
    m_rememberedPOI = poi;
    if (!force && !i_Visible())
        return;
    if (OpenPrj() && poi)
        i_Call("onSelectPOI", {Int(kTypePOI), Int(poi->GetId())});
}

void GoogleMapView_C::JsSelectLine(qorvLine_C* line, bool force)
{
    // Unlike placemarks, a line is remembered only while the tab is hidden and forgotten once the
    // page has been told.
    if (!force && !i_Visible()) {
        m_rememberedLine = line;
        return;
    }
    if (OpenPrj() && line) {
        i_Call("onSelectLine", {Int(kTypeLine), Int(line->GetId())});
        m_rememberedLine = nullptr;
    }
}

void GoogleMapView_C::JsZoomTo(double lat, double lon, int32_t level, bool force)
{
    if (!force && !i_Visible()) {
        // Hidden and unforced, the view goes into the shared projection at the browser's client
        // size, without a page call.
        int width = 0, height = 0;
        m_pBrowser->GetClientSize(width, height);
        m_pProjection->SetView(lon, lat, level, width, height);
        return;
    }
    // A picture without geo-reference, or no view yet: nothing on the Earth to move to.
    const ZoomProjection_C& p = *m_pProjection;
    if (!AreaMapShowsPlace(p))
        return;
    // The page gets the shared projection's centre and level.
    i_Call("wndZoomTo", {Deg(p.GetCenterLat()), Deg(p.GetCenterLon()), Int(p.GetLevel())});
}

void GoogleMapView_C::JsPosition(double lon, double lat)
{
    // The page takes latitude before longitude.
    i_Call("onPosition", {Deg(lat), Deg(lon)});
}

void GoogleMapView_C::JsUpdatePoiInfoWindow(qorvPOI_C* poi)
{
    if (OpenPrj() && poi)
        i_Call("OnUpdatePoiInfoWindow", {Int(kTypePOI), Int(poi->GetId())});
}

void GoogleMapView_C::JsAddPOI(qorvPOI_C* poi)
{
    if (OpenPrj() && poi)
        i_CallMarker("onAddPOI", poi);
}

void GoogleMapView_C::JsEditPOI(qorvPOI_C* poi)
{
    if (OpenPrj() && poi)
        i_CallMarker("onEditPOI", poi);
}

void GoogleMapView_C::JsDelPOI(int32_t id)
{
    if (OpenPrj())
        i_Call("onDelPOI", {Int(id)});
}

void GoogleMapView_C::JsAddLine(qorvLine_C* line)
{
    if (OpenPrj() && line)
        i_CallLine("onAddLine", line);
}

void GoogleMapView_C::JsEditLine(qorvLine_C* line)
{
    if (OpenPrj() && line)
        i_CallLine("onEditLine", line);
}

void GoogleMapView_C::JsDelLine(int32_t id)
{
    if (OpenPrj())
        i_Call("onDelLine", {Int(id)});
}

void GoogleMapView_C::JsPhotoShow(bool show, CPhoto* photo)
{
    if (!show)
        i_Call("onPhotoClose", {});
    else if (photo)
        i_Call("onPhotoShow", {photo->GetPath().GetText(), photo->GetFileName().GetText()});
}

void GoogleMapView_C::JsAppReload()
{
    // Set before the call: the browser may handle posted work while the script runs.
    // Only the map page answers; another page would leave a held rewrite undone.
    m_pageAsked = m_mapPageShown;
    m_heldBack = false;
    if (i_Call("appReload", {})) {
        // The posted flush decides on requests made during the call: while the answer is awaited,
        // they are held back rather than done.
        i_PostFlush();
        return;
    }
    // The page cannot answer: a rewrite held back for its answer is done without it.
    m_pageAsked = false;
    if (m_heldBack)
        RequestMapPage(m_heldForced);
    m_heldBack = false;
}
