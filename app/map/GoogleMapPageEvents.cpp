// GoogleMapPageEvents.cpp: the map page's "cmd" events: field counts, the handlers in
// their fixed order, and the placemark and destination the page adds. Headless map
// layer; the window vetoes each "cmd" navigation and dispatches it after the browser's
// callback has returned.
#include <cmath>

#include "app/map/ChinaOffset.h"
#include "app/map/GoogleMapView_C.h"
#include "app/map/MapEvents.h"
#include "app/map/MapPositionReadout.h"
#include "app/map/ZoomProjection_C.h"
#include "app/photos/PhotoPlacemark.h"
#include "app/shell/NotifyHub_C.h"
#include "app/shell/Options.h"
#include "app/tracks/TrackEvents.h"
#include "base/util/GeoCoord_C.h"
#include "base/zqSys/zqStrW_C.h"
#include "base/zqSys/zqSys.h"
#include "base/zqSys/zqUtf.h"
#include "projdb/PrjDB_C.h"
#include "projdb/project/IconMgr.h"
#include "projdb/project/PrjMgr_C.h"
#include "projdb/qorvPOI_C.h"
#include "projdb/qorvVStyle_C.h"
#include "projdb/track/qorvLine_C.h"

namespace {

using Fields = std::vector<std::u16string>;


// Callers treat a null result as no open project: handlers that need one then leave the event
// unhandled or do nothing.
PrjDB_C* OpenPrj()
{
    return PrjMgr_C::GetInstance()->GetPrjDB();
}

// f[0] is already known to be "cmd", so this matches the event name in f[1]; count 0 accepts any
// field count, otherwise the count must be exact, e.g. Is(f, u"balloonShown", 3) matches {"cmd",
// "balloonShown", "1"} only.
bool Is(const Fields& f, const char16_t* name, std::size_t count = 0)
{
    return f.size() >= 2 && f[1] == name && (count == 0 || f.size() == count);
}

// A coordinate field as the page writes it (decimal degrees); false unless it reads
// whole as a finite value in range for its kind.
bool ReadCoord(const std::u16string& text, int kind, double& value)
{
    // Only digits, signs and dots may appear, and at least one digit, so text such as "N45" or
    // "1e5" fails before GeoCoord_C parses it.
    bool digit = false;
    for (char16_t c : text) {
        if (c >= u'0' && c <= u'9')
            digit = true;
        else if (c != u'-' && c != u'+' && c != u'.')
            return false;
    }
    if (!digit)
        return false;
    GeoCoord_C coord(kind);
    coord.SetText(SysUtf16ToUtf8(text), "%D", kind);
    value = coord.GetValue();
    // Latitude must lie in [-90, 90] and longitude in [-180, 180]; the GeoCoord_C reading must
    // also agree with SysWcsToDouble within 1e-9, so text the two readers take differently is
    // refused.
    const double limit = kind == GeoCoord_C::kLatitude ? 90.0 : 180.0;
    return !coord.IsInvalid() && std::isfinite(value) && value >= -limit && value <= limit &&
           std::abs(value - SysWcsToDouble(text.c_str())) < 1e-9;
}

// A position the page reports, with the Chinese tiles' shift taken off.
bool ReadPagePosition(const std::u16string& latText, const std::u16string& lonText, double& lat, double& lon)
{
    if (!ReadCoord(latText, GeoCoord_C::kLatitude, lat) || !ReadCoord(lonText, GeoCoord_C::kLongitude, lon))
        return false;
    // With the China option on, the page's positions are in the shifted tile frame;
    // ChinaOffsetFromMap subtracts the nearest table row's offset and leaves points outside every
    // row unchanged.
    if (LoadUseChinaGoogleMapFromReg()) {
        const GeoPoint_S p = ChinaOffsetFromMap(GeoPoint_S(lon, lat, kGeoUnset));
        lat = p.m_lat;
        lon = p.m_lon;
    }
    return true;
}

// No range check here: callers test the type against kTypePOI and kTypeLine, and cast ids to
// unsigned.
int32_t ReadInt(const std::u16string& text)
{
    return SysWcsToInt(text.c_str());
}

// The user-created icon, taken from the pool into the open project's icon set when the
// set lacks it (each project has its own set).
void EnsureUserCreateIcon(qorvVStyle_C* style)
{
    // Without an icon manager nothing changes; the icon counts as held only when the set has it or
    // AddPoolIcon returns that same name, and only then is a non-null style pointed at it.
    ProjectIconMgr* icons = GetProjectIconMgr();
    if (!icons)
        return;
    const bool held = icons->HasIcon(u"user_create") || icons->AddPoolIcon(u"user_create") == u"user_create";
    if (style && held)
        style->SetIconName(u"user_create.png");
}

// Fields are concatenated with no separator; from at or past the end gives an empty string.
std::u16string Joined(const Fields& f, std::size_t from)
{
    std::u16string text;
    for (std::size_t i = from; i < f.size(); ++i)
        text += f[i];
    return text;
}

std::u16string Stripped(const std::u16string& text)
{
    zqStrW_C s(text.c_str());
    s.StripTags();
    return s.GetText();
}

}  // namespace

bool GoogleMapView_C::IsPageCommand(std::u16string_view url)
{
    const Fields f = SplitPageFields(url);
    return !f.empty() && f[0] == u"cmd";
}

// The handlers are tried in this fixed order and each returns false unless its name and field
// count match, so the first match wins; false from here means the event was not handled.
bool GoogleMapView_C::DispatchPageCommand(std::u16string_view url)
{
    const Fields f = SplitPageFields(url);
    if (f.empty() || f[0] != u"cmd")
        return false;
    if (i_MapMouseMove(f) || i_BalloonShown(f) || i_MapTypeChanged(f) || i_SelectObject(f) || i_ZoomTo(f) ||
        i_RefreshStatus(f))
        return true;
    if (Is(f, u"ReloadGoogleMapPage", 2)) {
        LoadMapPage(true, nullptr);
        return true;
    }
    // The first call matches "POIProperyEdit" and the second "DestProperyEdit", spelled as the
    // page sends them.
    if (i_EditObject(f, false) || i_EditObject(f, true))
        return true;
    // Any field count is accepted: the position and texts come from m_statusText, not from this
    // event.
    if (Is(f, u"UserAddPOI"))
        return i_UserAdd(false);
    if (Is(f, u"UserAddDest"))
        return i_UserAdd(true);
    // These two names are accepted with no action.
    return Is(f, u"POISaveAsTarget", 3) || Is(f, u"onInitLayout", 2);
}

bool GoogleMapView_C::i_MapMouseMove(const Fields& f)
{
    if (!Is(f, u"mapMouseMove", 4))
        return false;
    double lat = 0.0, lon = 0.0;
    // A malformed position still consumes the event, but leaves the tip and the status text as
    // they were.
    if (!ReadPagePosition(f[2], f[3], lat, lon))
        return true;
    // No track point tip while a balloon is open: it would cover the balloon's links.
    qorvWayPoint_C* near = m_balloonShown ? nullptr : FindWayPointNearPoint(OpenPrj(), lat, lon, *m_pProjection);
    if (near)
        m_pBrowser->ShowTip(FormatWayPointTip(near));
    else
        m_pBrowser->HideTip();
    m_pBrowser->SetPositionText(FormatPositionStatus(lat, lon));
    return true;
}

bool GoogleMapView_C::i_BalloonShown(const Fields& f)
{
    if (!Is(f, u"balloonShown", 3))
        return false;
    // Any value other than "1" counts as closed.
    m_balloonShown = f[2] == u"1";
    if (m_balloonShown)
        m_pBrowser->HideTip();
    return true;
}

bool GoogleMapView_C::i_MapTypeChanged(const Fields& f)
{
    if (!Is(f, u"mapTypeChanged", 3))
        return false;
    m_pActions->SetEarthMapType(f[2] == u"Earth");
    return true;
}

bool GoogleMapView_C::i_SelectObject(const Fields& f)
{
    // Without an open project this event stays unhandled and DispatchPageCommand returns false for
    // it.
    PrjDB_C* prj = OpenPrj();
    if (!Is(f, u"onSelectPOI", 4) || !prj)
        return false;
    const int32_t type = ReadInt(f[2]);
    const int32_t id = ReadInt(f[3]);
    // Other types, and ids with no object, are consumed silently.
    if (type != kTypePOI && type != kTypeLine)
        return true;
    qorvObject_C* object = prj->FindObject(static_cast<uint8_t>(type), static_cast<uint32_t>(id));
    if (!object)
        return true;
    if (type == kTypePOI) {
        // m_listenerId is the sender, so this view's own i_OnBus skips the message and does not
        // echo the selection back to the page.
        PlacemarkSelectedMsg_S msg{static_cast<qorvPOI_C*>(object), 1};
        NotifyHub_C::GetInstance()->Broadcast(m_listenerId, kNotifyPlacemarkSelected, &msg);
    } else {
        TrackSelectedMsg_S msg{static_cast<qorvLine_C*>(object), 1};
        NotifyHub_C::GetInstance()->Broadcast(m_listenerId, kNotifyTrackSelected, &msg);
    }
    return true;
}

bool GoogleMapView_C::i_ZoomTo(const Fields& f)
{
    // Fields are {cmd, wndZoomTo, lat, lon, level}; here the coordinates go through ReadCoord
    // alone, with no China offset taken off, and a bad coordinate consumes the event without
    // moving the area map.
    if (!Is(f, u"wndZoomTo", 5) || !OpenPrj())
        return false;
    double lat = 0.0, lon = 0.0;
    const int32_t level = ReadInt(f[4]);
    if (ReadCoord(f[2], GeoCoord_C::kLatitude, lat) && ReadCoord(f[3], GeoCoord_C::kLongitude, lon))
        m_pActions->CentreAreaMap(lat, lon, level);
    return true;
}

bool GoogleMapView_C::i_RefreshStatus(const Fields& f)
{
    // Fields 2 to 7 are joined with ":", e.g. "a:b:c:d:e:f"; while the map tab is hidden, the
    // state waits in m_pendingState for OnSetFocus.
    if (!Is(f, u"RefreshStatus", 8))
        return false;
    std::u16string state;
    for (std::size_t i = 2; i < 8; ++i)
        state += (i > 2 ? u":" : u"") + f[i];
    m_pendingState = state;
    if (!i_Visible())
        m_reloadPending = true;
    else
        LoadMapPage(true, &state);
    return true;
}

bool GoogleMapView_C::i_EditObject(const Fields& f, bool dest)
{
    PrjDB_C* prj = OpenPrj();
    if (!Is(f, dest ? u"DestProperyEdit" : u"POIProperyEdit", 3) || !prj)
        return false;
    // The id must name a POI: As returns null for any other object type, and the event is then
    // consumed with no dialog.
    qorvObject_C* object = prj->FindObject(kTypePOI, static_cast<uint32_t>(ReadInt(f[2])));
    auto* poi = object ? object->As<qorvPOI_C>() : nullptr;
    if (poi) {
        if (dest)
            m_pActions->EditDestination(poi, 0);
        else
            m_pActions->EditPlacemark(poi);
    }
    return true;
}

bool GoogleMapView_C::i_UserAdd(bool dest)
{
    // The last status text must be a "cmd" field list whose fields 2 and 3 hold the position;
    // otherwise the event is left unhandled.
    const Fields s = SplitPageFields(m_statusText);
    if (s.size() < 4 || s[0] != u"cmd")
        return false;
    double lat = 0.0, lon = 0.0;
    if (!ReadPagePosition(s[2], s[3], lat, lon))
        return true;
    std::u16string name = dest ? u"My Destination" : u"My PlaceMark";
    std::u16string description;
    // For a destination, everything from field 4 is the description; for a placemark, field 4 is
    // the name and fields from 6 the description, so {cmd, x, lat, lon, "Hut", y, "<b>Open</b>"}
    // gives "Hut" and "Open".
    if (s.size() > 4) {
        if (dest) {
            description = Joined(s, 4);
        } else {
            name = s[4];
            description = Joined(s, 6);
        }
    }
    if (!description.empty())
        description = Stripped(description);
    if (dest) {
        qorvPOI_C* poi = m_pActions->AddDestination(name, description, lat, lon);
        if (!poi)
            return true;
        // The destination is kept and shown on the page only when the edit dialog returns true;
        // otherwise it is removed again.
        if (m_pActions->EditDestination(poi, 1))
            i_CallMarker("onAddDest", poi);
        else
            m_pActions->RemoveDestination(poi);
        return true;
    }
    PrjDB_C* prj = OpenPrj();
    if (!prj)
        return true;
    // The placemark is created in the project's global map before its dialog opens, so cancelling
    // must delete it with its links.
    qorvPOI_C* poi = CreatePOIObject(prj, name.c_str(), GetPlaceMarkType(), IntPoint_S(),
                                     GeoPoint_S(lon, lat, kGeoUnset), prj->GetGlobalMap(), false);
    if (!poi)
        return true;
    EnsureUserCreateIcon(CreateObjectVStyle(prj, poi));
    if (!description.empty())
        SetPlacemarkDescriptionText(poi, zqStrW_C(description.c_str()));
    if (m_pActions->EditPlacemark(poi))
        i_CallMarker("onAddPOI", poi);
    else
        DeletePOIWithLinks(poi);
    return true;
}
