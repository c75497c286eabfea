// MapPositionReadout.cpp: the map page's position readout. Headless map layer.
#include "app/map/MapPositionReadout.h"

#include "app/map/ZoomProjection_C.h"
#include "app/map/qorvObjHdl_V.h"
#include "app/shell/LocalizedString.h"
#include "app/shell/Options.h"
#include "base/util/GeoCoord_C.h"
#include "base/zqSys/zqPtrList_C.h"
#include "projdb/PrjDB_C.h"
#include "projdb/track/LineSegment_S.h"
#include "projdb/track/qorvLine_C.h"
#include "projdb/track/qorvWayPoint_C.h"

namespace {

// Half-width of the pick box: a point is near when it lies within 10 pixels each way of the
// cursor.
constexpr int kNearPixels = 10;

// All four corners are converted and passed, so the geo box is built from the whole pixel square
// rather than two corners.
GeoBounds_S PixelBoxToGeoBounds(const ZoomProjection_C& projection, int x, int y)
{
    double lon[4], lat[4];
    projection.PixelToGeo(x - kNearPixels, y - kNearPixels, &lon[0], &lat[0]);
    projection.PixelToGeo(x - kNearPixels, y + kNearPixels, &lon[1], &lat[1]);
    projection.PixelToGeo(x + kNearPixels, y + kNearPixels, &lon[2], &lat[2]);
    projection.PixelToGeo(x + kNearPixels, y - kNearPixels, &lon[3], &lat[3]);
    return GeoBounds_S(lon[0], lat[0], lon[1], lat[1], lon[2], lat[2], lon[3], lat[3]);
}

std::u16string FormatCoord(double value, int kind, bool dms)
{
    GeoCoord_C coord(value, kind, "%c");
    // The dms form gives degrees, minutes, seconds and hemisphere; otherwise one decimal value is
    // given. The UTF-8 result is then converted to UTF-16.
    const zqStrA_C text = dms ? coord.Format("%D\xC2\xB0%M'%S\"%H") : coord.Format("%c\xC2\xB0");
    return zqStrW_C::FromUtf8(text.GetText()).GetText();
}

}  // namespace

qorvWayPoint_C* FindWayPointNearPoint(PrjDB_C* prj, double lat, double lon, const ZoomProjection_C& projection)
{
    if (!prj)
        return nullptr;
    int x = 0, y = 0;
    // The position goes to pixels and back, so the search box is 10 pixels at the projection's
    // current zoom, however many degrees that is.
    projection.GeoToPixel(lon, lat, &x, &y);
    const GeoBounds_S box = PixelBoxToGeoBounds(projection, x, y);
    ObjTypeSet_S types;
    types.Add(kTypeLine);
    zqPtrList_C lines;
    // Only line objects found in the box at the projection's level are listed, and then only their
    // segments within the box.
    prj->ListObjectsInArea(lines, nullptr, box, types, nullptr, projection.GetLevel());
    qorvWayPoint_C* best = nullptr;
    double bestKm = 0.0;
    for (void* l : lines) {
        auto* line = static_cast<qorvObject_C*>(l)->As<qorvLine_C>();
        if (!line)
            continue;
        zqPtrList_C segments;
        line->CollectSegmentsInRect(segments, box);
        for (void* s : segments) {
            zqPtrList_C points;
            static_cast<LineSegment_S*>(s)->CollectWayPoints(points, -1);
            for (void* p : points) {
                auto* wp = static_cast<qorvWayPoint_C*>(p);
                const GeoPoint_S at = wp->GetCoord();
                // Segments can reach outside the box, so each of their points is checked again.
                if (!box.ContainsLonLat(at.m_lon, at.m_lat))
                    continue;
                const double km = GeoDistanceKm(lon, lat, at.m_lon, at.m_lat);
                // Strict < keeps the first point found on equal distance. A null best marks the
                // first candidate, so the starting 0.0 of bestKm is never compared.
                if (!best || km < bestKm) {
                    best = wp;
                    bestKm = km;
                }
            }
        }
    }
    return best;
}

std::u16string FormatWayPointTip(qorvWayPoint_C* point)
{
    std::u16string tip;
    for (const std::u16string& line : WayPointTipLines(point)) {
        // Lines are joined without a trailing line feed; no lines give an empty text.
        if (!tip.empty())
            tip += u'\n';
        tip += line;
    }
    return tip;
}

std::u16string FormatPositionStatus(double lat, double lon)
{
    // Option value 0 chooses degrees, minutes and seconds; any other value chooses decimal
    // degrees.
    const bool dms = LoadLatLongUnitFromReg() == 0;
    return std::u16string(LoadLocalizedString(241).GetText()) + u" " + FormatCoord(lat, GeoCoord_C::kLatitude, dms) +
           u" \t " + LoadLocalizedString(242).GetText() + u" " + FormatCoord(lon, GeoCoord_C::kLongitude, dms) +
           u"            ";
}
