// KmlExport.cpp: the KML track export and the whole-project KML. Headless export layer.
// Tracks are ordered by start time with a stable sort, so tracks that started together
// keep the order the caller gave them.
#include "app/export/KmlExport.h"

#include <string_view>

#include "app/export/ExportText_C.h"
#include "app/export/KmlWriter_C.h"
#include "app/export/PoiBalloonHtml.h"
#include "app/export/TrackExport.h"
#include "app/export/qorvProjExport_C.h"
#include "base/zqSys/zqPtrList_C.h"
#include "projdb/PrjDB_C.h"
#include "projdb/qorvPOI_C.h"
#include "projdb/qorvVP_C.h"
#include "projdb/qorvVStyle_C.h"
#include "projdb/track/qorvLine_C.h"
#include "projdb/track/qorvWayPoint_C.h"

namespace {

// Altitudes at or below this value are written as 0 by KmlPlacePosition.
constexpr double kUnsetAltitude = -3000.0;
// Every point placemark's LookAt uses this range and tilt, with a heading of 0.
constexpr int32_t kRange = 6000;
constexpr int32_t kTilt = 45;
// The href of the "wpIcon" style. PrjExportKml writes that style only when way points are
// exported, which is also the only case in which WriteWayPointPlacemarks runs.
constexpr const char16_t* kWayPointIcon = u"http://maps.google.com/mapfiles/kml/shapes/placemark_square.png";

std::u16string_view ViewOf(const char16_t* text)
{
    // A null pointer becomes an empty view, so a style without a name still yields "_<id>".
    return text ? std::u16string_view(text) : std::u16string_view();
}

// One placemark per logged point of the line, named by its local time.
void WriteWayPointPlacemarks(KmlWriter_C& kml, const qorvLine_C* line)
{
    ExportText_C name, desc;
    for (qorvWayPoint_C* wp = line->GetFirstWayPoint(); wp; wp = wp->GetNextWayPoint(-1)) {
        GeoPoint_S p = wp->GetCoord();
        zqTime_S time;
        double speed = 0.0;
        // KmlPlacePosition may zero p's altitude before the check. A point is skipped if its
        // position is invalid or it has no logged time and speed.
        if (!KmlPlacePosition(p) || !wp->GetGPSLogData(time, speed))
            continue;
        // h, mi and s start at 0. y, mo and d are read only when GetLocalFields succeeds.
        int y, mo, d, h = 0, mi = 0, s = 0;
        name.Clear();
        desc.Clear();
        const bool dated = time.GetLocalFields(y, mo, d, h, mi, s);
        // Without local time fields the name stays empty. FormatElement then writes no name
        // element, and the description reads just "Time:" followed by the position.
        if (dated)
            name.Int(y).Ch('/').Int(mo, 2).Ch('/').Int(d, 2).Ch(' ').Int(h, 2).Ch(':').Int(mi, 2).Ch(':').Int(s, 2);
        desc.Lit("Time:");
        if (dated)
            desc.Int(h, 2).Ch(':').Int(mi, 2).Ch(':').Int(s, 2);
        desc.Lit(", Latitude: ").Fixed6(p.m_lat).Lit(", Longitude: ").Fixed6(p.m_lon);
        desc.Lit(", Speed: ").Fixed6(speed).Lit(", Altitude: ").Fixed6(p.m_alt);
        kml.AddPointPlacemark(name, u"#wpIcon", desc, p.m_lon, p.m_lat, p.m_alt, kRange, kTilt, 0);
    }
}

// The placemarks linked to the line, in the order of its links.
void WriteLinkedPlacemarks(KmlWriter_C& kml, const qorvLine_C* line)
{
    zqPtrList_C vps;
    line->ListVPs(vps);
    ExportText_C style, desc;
    for (void* v : vps) {
        // Entries that are not viewpoints, and viewpoints without a POI, are skipped.
        const auto* vp = static_cast<qorvObject_C*>(v)->As<qorvVP_C>();
        const qorvPOI_C* poi = vp ? vp->GetPOI() : nullptr;
        if (!poi)
            continue;
        GeoPoint_S p = poi->GetGeoPoint();
        if (!KmlPlacePosition(p))
            continue;
        style.Clear();
        desc.Clear();
        KmlStyleRef(poi, style);
        // The balloon HTML becomes the description, and the writer puts it in a CDATA section.
        ExportPOIBalloonHtml(poi, nullptr, nullptr, desc);
        kml.AddPointPlacemark(poi->GetName(), style, desc, p.m_lon, p.m_lat, p.m_alt, kRange,
                              kTilt, 0);
    }
}

}  // namespace

bool KmlPlacePosition(GeoPoint_S& point)
{
    // The altitude is clamped before validation, so a point at exactly -3000 is kept with altitude
    // 0. Only its longitude and latitude can make it invalid.
    if (point.m_alt <= kUnsetAltitude)
        point.m_alt = 0.0;
    return point.IsValid();
}

void KmlStyleRef(const qorvObject_C* object, ExportText_C& out)
{
    // Appends to out without clearing it, so callers clear the builder first. A style named "Red"
    // with id 4 yields "#Red_4".
    const qorvVStyle_C* style = object ? object->GetVStyle() : nullptr;
    if (style)
        out.Ch('#').Lit(ViewOf(style->GetName())).Ch('_').Int(style->GetId());
}

void KmlWriteStyles(KmlWriter_C& kml, PrjDB_C* prj, const char16_t* iconFolder)
{
    zqPtrList_C styles;
    prj->ListVStyles(styles);
    ExportText_C id, text;
    for (void* s : styles) {
        const auto* style = static_cast<qorvObject_C*>(s)->As<qorvVStyle_C>();
        if (!style)
            continue;
        id.Clear();
        // The same "<name>_<id>" as KmlStyleRef without the '#', so each styleUrl resolves to the
        // Style written here.
        id.Lit(ViewOf(style->GetName())).Ch('_').Int(style->GetId());
        kml.BeginStyle(id);
        const char16_t* icon = style->GetIconName();
        if (iconFolder && icon && *icon) {
            text.Clear();
            text.Lit(ViewOf(iconFolder)).Ch('/').Lit(ViewOf(icon));
            kml.AddIconStyle(text);
        }
        // A LineStyle is written when the packed colour is nonzero or the width is above 0. A zero
        // colour with a width of 3 still gets a LineStyle, with colour "00000000".
        if (style->GetFColorPacked() != 0 || style->GetWidth() > 0) {
            text.Clear();
            text.Hex8(style->GetFColorPacked());
            kml.AddLineStyle(text, style->GetWidth());
        }
        kml.EndStyle();
    }
}

bool KmlWriteLine(KmlWriter_C& kml, qorvLine_C* line)
{
    qorvWayPoint_C* wp = line ? line->GetFirstWayPoint() : nullptr;
    // Returns false for a null line as well as for a line without way points.
    if (!wp)
        return false;
    ExportText_C style;
    KmlStyleRef(line, style);
    kml.BeginLinePlacemark(line->GetName(), style, nullptr);
    // Invalid points are skipped, but the placemark is still closed. A line whose points are all
    // invalid gives an empty coordinates element and still returns true.
    for (; wp; wp = wp->GetNextWayPoint(-1)) {
        GeoPoint_S p = wp->GetCoord();
        if (KmlPlacePosition(p))
            kml.AddLinePoint(p.m_lon, p.m_lat, p.m_alt);
    }
    kml.EndLinePlacemark();
    return true;
}

bool PrjExportKml(PrjDB_C* prj, const char16_t* path, const zqPtrList_C& lines, bool includeWayPoints)
{
    if (!prj || lines.IsEmpty())
        return false;
    KmlWriter_C kml;
    // The result is ignored: when streaming cannot start, the text stays in memory and SaveToFile
    // still writes it.
    kml.StreamTo(path);  // else the text stays in memory until the save
    // No icon folder is passed, so the project styles get no IconStyle here, only LineStyles.
    KmlWriteStyles(kml, prj, nullptr);
    if (includeWayPoints) {
        kml.BeginStyle(u"wpIcon");
        kml.AddIconStyle(kWayPointIcon);
        kml.EndStyle();
    }
    // The lines are sorted once, and the sorted order is reused for the way points, the linked
    // placemarks and the tracks.
    const std::vector<qorvLine_C*> sorted = SortedByStartTime(lines);
    if (includeWayPoints) {
        kml.BeginFolder(u"WayPoints");
        for (qorvLine_C* line : sorted)
            WriteWayPointPlacemarks(kml, line);
        kml.EndFolder();
    }
    for (qorvLine_C* line : sorted) {
        // Linked placemarks go at Document level, outside any folder, and only for lines that have
        // at least one way point.
        if (line->GetFirstWayPoint())
            WriteLinkedPlacemarks(kml, line);
    }
    kml.BeginFolder(u"Tracks");
    for (qorvLine_C* line : sorted)
        KmlWriteLine(kml, line);
    kml.EndFolder();
    return kml.SaveToFile(path);
}

bool PrjExportKmlTracks(PrjDB_C* prj, const char16_t* path, const char16_t* photoFolder,
                        const char16_t* iconFolder)
{
    // Unlike PrjExportKml, a project that is not open is refused.
    if (!prj || !prj->IsOpen())
        return false;
    ExportFolders_S folders;
    // Null folder arguments become empty strings before they reach the exporter.
    folders.m_outputPath = path ? path : u"";
    folders.m_photoFolder = photoFolder ? photoFolder : u"";
    folders.m_iconFolder = iconFolder ? iconFolder : u"";
    zqPtrList_C lines, pois;
    prj->ListLines(lines, nullptr, true);
    prj->ListPOIsInArea(pois, nullptr, GeoBounds_S());
    // No photo list: every photo of every placemark is shown.
    qorvProjExportKML_C exporter(prj, &folders, &lines, &pois, nullptr);
    return exporter.Export();
}
