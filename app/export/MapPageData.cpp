// MapPageData.cpp: the live map page's data driver. Headless export layer.
#include "app/export/MapPageData.h"

#include <algorithm>

#include "app/export/MapPageLiterals.h"
#include "app/export/TrackExport.h"
#include "app/map/ChinaOffset.h"
#include "base/zqSys/zqPtrList_C.h"
#include "projdb/qorvPOI_C.h"
#include "projdb/track/qorvLine_C.h"
#include "projdb/track/qorvWayPoint_C.h"

namespace {

constexpr double kUnsetAltitude = -3000.0;

void WriteMarkers(MapPageSink_V& page, const zqPtrList_C& pois, bool chinaMap, const char16_t* photoFolder)
{
    const std::vector<qorvPOI_C*> sorted = SortedPOIsByTime(pois);
    page.BeginMarkers(static_cast<int32_t>(sorted.size()));
    ExportText_C literal;
    for (const qorvPOI_C* poi : sorted) {
        GeoPoint_S p = poi->GetGeoPoint();
        if (p.m_alt <= kUnsetAltitude)
            p.m_alt = 0.0;
        if (!p.IsValid())
            continue;
        if (chinaMap)
            p = ChinaOffsetToMap(p);
        BuildMarkerJsObject(poi, literal, photoFolder, chinaMap, kMapPhotoLive, nullptr);
        page.AddMarker(p.m_lon, p.m_lat, literal);
    }
    page.EndMarkers();
}

void FillLine(qorvLine_C* line, const qorvWayPoint_C* first, bool chinaMap, MapLineRec_S& rec)
{
    rec.m_id = line->GetId();
    rec.m_name = line->GetName();
    rec.m_points.Clear();
    rec.m_levels.Clear();
    EncodeLinePolyline(line, rec.m_points, rec.m_levels, chinaMap);
    MapLineColor(line, rec.m_color, rec.m_width);
    rec.m_distance = line->GetTotalDistance();
    rec.m_bounds = GeoBounds_S();
    line->GetBoundingRect(rec.m_bounds);
    GeoPoint_S start = first->GetCoord();
    if (chinaMap)
        start = ChinaOffsetToMap(start);
    rec.m_startLon = start.m_lon;
    rec.m_startLat = start.m_lat;
    rec.m_startTime = zqTime_S();
    rec.m_hasStartTime = line->GetStartTime(rec.m_startTime);
}

}  // namespace

std::vector<qorvPOI_C*> SortedPOIsByTime(const zqPtrList_C& pois)
{
    std::vector<qorvPOI_C*> sorted;
    for (void* p : pois) {
        if (qorvPOI_C* poi = p ? static_cast<qorvObject_C*>(p)->As<qorvPOI_C>() : nullptr)
            sorted.push_back(poi);
    }
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const qorvPOI_C* a, const qorvPOI_C* b) { return ComparePOIsByTime(a, b) < 0; });
    return sorted;
}

bool PrjWriteMapPageData(PrjDB_C* /*prj*/, MapPageSink_V& page, const char16_t* path, const zqPtrList_C& lines,
                         const zqPtrList_C& pois, int32_t mapSource, const char16_t* photoFolder)
{
    const bool chinaMap = mapSource == kMapSourceChina;
    WriteMarkers(page, pois, chinaMap, photoFolder);
    const std::vector<qorvLine_C*> sorted = SortedByStartTime(lines);
    page.BeginLines(static_cast<int32_t>(sorted.size()));
    MapLineRec_S rec;
    for (qorvLine_C* line : sorted) {
        if (const qorvWayPoint_C* first = line->GetFirstWayPoint()) {
            FillLine(line, first, chinaMap, rec);
            page.AddLine(rec);
        }
    }
    page.EndLines();
    return page.SaveToFile(path);
}
