// MapPageData.cpp: the live map page's data driver. Headless export layer.
#include "app/export/MapPageData.h"

#include "app/export/MapPageLiterals.h"
#include "app/export/TrackExport.h"
#include "app/map/ChinaOffset.h"
#include "base/zqSys/zqPtrList_C.h"
#include "projdb/qorvPOI_C.h"
#include "projdb/track/qorvLine_C.h"
#include "projdb/track/qorvWayPoint_C.h"

namespace {

// Altitudes at or below this value count as unset: WriteMarkers sets them to 0 before the position
// is checked with IsValid.
constexpr double kUnsetAltitude = -3000.0;

// Sends the placemarks to the sink in time order, between BeginMarkers and EndMarkers. The count
// given to BeginMarkers is the number of sorted placemarks, taken before any placemark is skipped
// for an invalid position.
void WriteMarkers(MapPageSink_V& page, const zqPtrList_C& pois, bool chinaMap, const char16_t* photoFolder)
{
    const std::vector<qorvPOI_C*> sorted = SortedPOIsByTime(pois);
    page.BeginMarkers(static_cast<int32_t>(sorted.size()));
    // One literal text serves every marker, because BuildMarkerJsObject clears it before writing.
    ExportText_C literal;
    for (const qorvPOI_C* poi : sorted) {
        GeoPoint_S p = poi->GetGeoPoint();
        if (p.m_alt <= kUnsetAltitude)
            p.m_alt = 0.0;
        if (!p.IsValid())
            continue;
        // This shifts only the position given to AddMarker; BuildMarkerJsObject shifts the lat and
        // lon inside the literal from the same chinaMap flag.
        if (chinaMap)
            p = ChinaOffsetToMap(p);
        BuildMarkerJsObject(poi, literal, photoFolder, chinaMap, kMapPhotoLive, nullptr);
        page.AddMarker(p.m_lon, p.m_lat, literal);
    }
    page.EndMarkers();
}

}  // namespace

void FillMapLineRec(qorvLine_C* line, bool chinaMap, MapLineRec_S& rec,
                    std::vector<const qorvWayPoint_C*>* walked)
{
    rec.m_id = line->GetId();
    rec.m_name = line->GetName();
    // The texts are cleared here because the record may be reused. EncodeLinePolyline leaves them
    // untouched for a line without ends, so such a line gets empty texts rather than the previous
    // line's.
    rec.m_points.Clear();
    rec.m_levels.Clear();
    EncodeLinePolyline(line, rec.m_points, rec.m_levels, chinaMap, walked);
    MapLineColor(line, rec.m_color, rec.m_width);
    rec.m_distance = line->GetTotalDistance();
    // The box starts from a default GeoBounds_S on each call, so a reused record never carries
    // another line's box into GetBoundingRect.
    rec.m_bounds = GeoBounds_S();
    line->GetBoundingRect(rec.m_bounds);
    const qorvWayPoint_C* first = line->GetFirstWayPoint();
    // Without a first point the start is 0, 0, and only a real point is shifted.
    GeoPoint_S start = first ? first->GetCoord() : GeoPoint_S(0.0, 0.0, 0.0);
    if (chinaMap && first)
        start = ChinaOffsetToMap(start);
    rec.m_startLon = start.m_lon;
    rec.m_startLat = start.m_lat;
    rec.m_startTime = zqTime_S();
    // m_hasStartTime records whether GetStartTime filled the time. m_startTime is reset just
    // before it, so a reused record holds no stale time when there is none.
    rec.m_hasStartTime = line->GetStartTime(rec.m_startTime);
}

void AppendLineLiteral(const MapLineRec_S& rec, ExportText_C& out, const ExportText_C* playPoints)
{
    // Id, width, distance and coordinates are written bare. Only the name is escaped. Points,
    // levels and color go in raw: the polyline writer already doubles a backslash, and the color
    // is "#rrggbb" or "null".
    out.Lit("{'id':").Int(rec.m_id).Lit(",'name':\"");
    // A null name writes an empty string.
    MapScriptText(rec.m_name ? std::u16string_view(rec.m_name) : std::u16string_view(), out);
    out.Lit("\",'num':\"").Lit(rec.m_points.View());
    out.Lit("\",'lev':\"").Lit(rec.m_levels.View());
    out.Lit("\",'color':\"").Lit(rec.m_color.View());
    out.Lit("\",'width':").Int(rec.m_width).Lit(",'distance':").Fixed6(rec.m_distance);
    out.Lit(",'minLat':").Fixed6(rec.m_bounds.m_min.m_lat).Lit(",'minLon':").Fixed6(rec.m_bounds.m_min.m_lon);
    out.Lit(",'maxLat':").Fixed6(rec.m_bounds.m_max.m_lat).Lit(",'maxLon':").Fixed6(rec.m_bounds.m_max.m_lon);
    out.Lit(",'startLat':").Fixed6(rec.m_startLat).Lit(",'startLon':").Fixed6(rec.m_startLon);
    // playPoints goes in unchanged inside brackets, so it must already be comma-separated pairs
    // such as WriteLinePointsJs appends.
    if (playPoints)
        out.Lit(",'playPoints': [").Lit(playPoints->View()).Ch(']');
    out.Lit(",'marker':null,'startMarker':null}");
}

void BuildLineJsObject(qorvLine_C* line, ExportText_C& out, bool chinaMap)
{
    MapLineRec_S rec;
    FillMapLineRec(line, chinaMap, rec);
    out.Clear();
    AppendLineLiteral(rec, out);
}

std::vector<qorvPOI_C*> SortedPOIsByTime(const zqPtrList_C& pois)
{
    // SortPOIsByTime reads each placemark's time once (a property query), not at every
    // comparison; its order is the stable one of ComparePOIsByTime.
    zqPtrList_C keyed;
    for (void* p : pois) {
        // Each list entry is read as a qorvObject_C. As<qorvPOI_C> yields null for other kinds, so
        // only placemarks reach the sort.
        if (qorvPOI_C* poi = p ? static_cast<qorvObject_C*>(p)->As<qorvPOI_C>() : nullptr)
            keyed.AddTail(poi);
    }
    SortPOIsByTime(keyed);
    std::vector<qorvPOI_C*> sorted;
    sorted.reserve(keyed.GetCount());
    for (void* p : keyed)
        sorted.push_back(static_cast<qorvPOI_C*>(p));
    return sorted;
}

// prj is not used. Markers are fed before lines, and the return value is the sink's SaveToFile
// result.
bool PrjWriteMapPageData(PrjDB_C* /*prj*/, MapPageSink_V& page, const char16_t* path, const zqPtrList_C& lines,
                         const zqPtrList_C& pois, int32_t mapSource, const char16_t* photoFolder)
{
    // Only map source kMapSourceChina turns on the shift for markers and lines.
    const bool chinaMap = mapSource == kMapSourceChina;
    WriteMarkers(page, pois, chinaMap, photoFolder);
    const std::vector<qorvLine_C*> sorted = SortedByStartTime(lines);
    page.BeginLines(static_cast<int32_t>(sorted.size()));
    // One record serves every line, because FillMapLineRec resets each of its fields.
    MapLineRec_S rec;
    for (qorvLine_C* line : sorted) {
        // Lines without a first point are skipped after BeginLines has already been given the full
        // sorted count.
        if (line->GetFirstWayPoint()) {
            FillMapLineRec(line, chinaMap, rec);
            page.AddLine(rec);
        }
    }
    page.EndLines();
    return page.SaveToFile(path);
}
