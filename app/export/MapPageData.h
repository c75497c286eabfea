// MapPageData.h: the data of the live map page: the placemarks as marker literals in
// time order, the tracks as line records in start-time order, fed to the page writer
// of the map view through MapPageSink_V. Headless export layer; the project file
// object reaches it through the hook the map page installs at start-up.
// Map source 2 (the Chinese tiles) shifts marker positions, encoded points and start
// points onto those tiles; the tracks' boxes stay as stored.
#pragma once

#include <cstdint>
#include <vector>

#include "app/export/ExportText_C.h"
#include "base/util/GeoBounds_S.h"
#include "base/zqSys/zqTime_S.h"

class PrjDB_C;
class qorvLine_C;
class qorvPOI_C;
class qorvWayPoint_C;
class zqPtrList_C;

inline constexpr int32_t kMapSourceChina = 2;

// One track as the page writer receives it.
struct MapLineRec_S {
    uint32_t m_id = 0;
    const char16_t* m_name = nullptr;
    ExportText_C m_points;  // encoded polyline
    ExportText_C m_levels;
    ExportText_C m_color;   // "#rrggbb" or "null"
    int32_t m_width = 0;
    double m_distance = 0.0;
    GeoBounds_S m_bounds;   // not shifted
    double m_startLon = 0.0, m_startLat = 0.0;
    bool m_hasStartTime = false;
    zqTime_S m_startTime;
};

// What the page writer of the map view offers the data driver.
class MapPageSink_V {
public:
    virtual ~MapPageSink_V() = default;
    virtual void BeginMarkers(int32_t count) = 0;
    virtual void AddMarker(double lon, double lat, const ExportText_C& literal) = 0;
    virtual void EndMarkers() = 0;
    virtual void BeginLines(int32_t count) = 0;
    virtual void AddLine(const MapLineRec_S& line) = 0;
    virtual void EndLines() = 0;
    virtual bool SaveToFile(const char16_t* path) = 0;
};

// Fills the record of the line (its encoded points shifted onto the Chinese tiles when
// chinaMap is set; the box as stored). A line without points gets empty texts and a 0, 0
// start.
// walked, when given, receives the line's points as the encoding walked them.
void FillMapLineRec(qorvLine_C* line, bool chinaMap, MapLineRec_S& rec,
                    std::vector<const qorvWayPoint_C*>* walked = nullptr);
// Appends the line literal of the record; the play points (the exported page's), when
// given, go in as 'playPoints' before 'marker'.
void AppendLineLiteral(const MapLineRec_S& rec, ExportText_C& out, const ExportText_C* playPoints = nullptr);
// Replaces out with the line literal of the line.
void BuildLineJsObject(qorvLine_C* line, ExportText_C& out, bool chinaMap);

// The placemarks of the list (null entries and other objects dropped) in time order;
// those without a time last; equal times keep the list's order.
std::vector<qorvPOI_C*> SortedPOIsByTime(const zqPtrList_C& pois);

// Feeds the sink and saves the page at path; the result of the save. Placemarks whose
// position is outside [-180, 180] x [-90, 90] are left out, tracks without points too.
bool PrjWriteMapPageData(PrjDB_C* prj, MapPageSink_V& page, const char16_t* path, const zqPtrList_C& lines,
                         const zqPtrList_C& pois, int32_t mapSource, const char16_t* photoFolder);
