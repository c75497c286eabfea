// TrackExport.cpp: the GPX, NMEA and CSV track drivers. Headless export layer.
// Walks go from a track's first point along GetNextWayPoint(-1), which visits every
// point whatever its detail level.
#include "app/export/TrackExport.h"

#include <algorithm>

#include "app/export/CsvTrackWriter_C.h"
#include "app/export/GpxWriter_C.h"
#include "app/export/NmeaWriter_C.h"
#include "base/util/GeoPoint_S.h"
#include "base/zqSys/zqPtrList_C.h"
#include "projdb/qorvPOI_C.h"
#include "projdb/qorvVP_C.h"
#include "projdb/track/qorvLine_C.h"
#include "projdb/track/qorvWayPoint_C.h"

namespace {

qorvLine_C* LineOf(void* p)
{
    // Null entries and objects that are not lines both yield null, so callers skip them with a
    // single test.
    return p ? static_cast<qorvObject_C*>(p)->As<qorvLine_C>() : nullptr;
}

void WriteGpxWaypoints(GpxWriter_C& gpx, const qorvLine_C* line)
{
    zqPtrList_C vps;
    line->ListVPs(vps);
    for (void* v : vps) {
        const auto* vp = static_cast<qorvObject_C*>(v)->As<qorvVP_C>();
        const qorvPOI_C* poi = vp ? vp->GetPOI() : nullptr;
        // View points without a placemark are skipped.
        if (!poi)
            continue;
        zqTime_S time;  // 0 when the placemark has none: no time element
        poi->GetTime(time);
        const GeoPoint_S p = poi->GetGeoPoint();
        gpx.AddWaypoint(poi->GetName(), p.m_lat, p.m_lon, p.m_alt, time);
    }
}

void WriteGpxTrack(GpxWriter_C& gpx, const qorvLine_C* line)
{
    gpx.BeginTrack(line->GetName());
    for (qorvWayPoint_C* wp = line->GetFirstWayPoint(); wp; wp = wp->GetNextWayPoint(-1)) {
        zqTime_S time;
        double speed = 0.0;
        // Points without a GPS log record are still written, only without time and speed.
        if (wp->GetGPSLogData(time, speed))
            gpx.AddTrackPoint(wp->GetLat(), wp->GetLon(), wp->GetAlt(), speed, time);
        else
            gpx.AddTrackPointNoTime(wp->GetLat(), wp->GetLon(), wp->GetAlt());
    }
    gpx.EndTrack();
}

void WriteNmeaTrack(NmeaWriter_C& nmea, const qorvLine_C* line)
{
    const qorvWayPoint_C* prev = nullptr;
    // prev advances in the loop header, so a skipped unlogged point still becomes the previous
    // point for the next fix.
    for (qorvWayPoint_C* wp = line->GetFirstWayPoint(); wp; prev = wp, wp = wp->GetNextWayPoint(-1)) {
        zqTime_S time;
        double speed = 0.0;
        if (!wp->GetGPSLogData(time, speed))
            continue;
        // Both ends are passed longitude first, then latitude; the first point of each track gets
        // course 0 because prev starts null for every track.
        const double course = prev ? GeoBearingDeg(prev->GetLon(), prev->GetLat(), wp->GetLon(), wp->GetLat()) : 0.0;
        nmea.AddFix(wp->GetLat(), wp->GetLon(), wp->GetAlt(), speed, course, time);
    }
}

}  // namespace

std::vector<qorvLine_C*> SortedByStartTime(const zqPtrList_C& lines)
{
    // Each start time is read once: reading may refresh the line's time properties.
    struct Keyed_S {
        qorvLine_C* line;
        bool has;
        zqTime_S time;
    };
    std::vector<Keyed_S> keyed;
    keyed.reserve(static_cast<std::size_t>(lines.GetCount()));
    for (void* p : lines) {
        if (qorvLine_C* line = LineOf(p)) {
            Keyed_S k{line, false, zqTime_S()};
            // A line without a start time keeps has false and a default time, which the comparator
            // never looks at.
            k.has = line->GetStartTime(k.time);
            keyed.push_back(k);
        }
    }
    // Example: A without a time, B at 10:00 and C at 09:00 sort to C, B, A; two untimed lines
    // compare equal and keep their list order.
    std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed_S& a, const Keyed_S& b) {
        if (a.has != b.has)
            return a.has;  // lines without a start time go last
        // At this point both flags are equal, so only two timed lines are ordered by time.
        return a.has && a.time < b.time;
    });
    std::vector<qorvLine_C*> sorted;
    sorted.reserve(keyed.size());
    for (const Keyed_S& k : keyed)
        sorted.push_back(k.line);
    return sorted;
}

bool PrjExportGpx(PrjDB_C* /*prj*/, const char16_t* path, const zqPtrList_C& lines)
{
    // The function returns before any writer is made, so an empty list touches no file.
    if (lines.IsEmpty())
        return false;
    GpxWriter_C gpx;
    gpx.StreamTo(path);  // else the text stays in memory until the save
    // Two passes put every waypoint before every track in the output, which GPX expects; the line
    // list is walked twice.
    for (void* p : lines) {
        if (const qorvLine_C* line = LineOf(p))
            WriteGpxWaypoints(gpx, line);
    }
    for (void* p : lines) {
        if (const qorvLine_C* line = LineOf(p))
            WriteGpxTrack(gpx, line);
    }
    return gpx.SaveToFile(path);
}

bool PrjExportNmea(PrjDB_C* /*prj*/, const char16_t* path, const zqPtrList_C& lines)
{
    if (lines.IsEmpty())
        return false;
    NmeaWriter_C nmea;
    nmea.StreamTo(path);
    // This walks a sorted copy, so the caller's list keeps its order, unlike in the CSV export.
    for (const qorvLine_C* line : SortedByStartTime(lines))
        WriteNmeaTrack(nmea, line);
    return nmea.SaveToFile(path);
}

bool PrjExportCsv(PrjDB_C* /*prj*/, const char16_t* path, zqPtrList_C& lines, int32_t offsetMinutes)
{
    if (lines.IsEmpty())
        return false;
    // The writer holds one offset that applies to every row.
    CsvTrackWriter_C csv(offsetMinutes);
    csv.StreamTo(path);
    // The list is sorted in place before the header is written, so rows follow start time and the
    // caller sees the new order.
    SortLinesByStartTime(lines);
    csv.WriteHeader();
    for (void* p : lines) {
        const qorvLine_C* line = LineOf(p);
        // A null or non-line entry starts the walk at null and adds no rows.
        for (qorvWayPoint_C* wp = line ? line->GetFirstWayPoint() : nullptr; wp; wp = wp->GetNextWayPoint(-1)) {
            zqTime_S time;
            double speed = 0.0;
            // Points without a log record are left out of the CSV.
            if (wp->GetGPSLogData(time, speed))
                csv.AddPoint(wp->GetLat(), wp->GetLon(), wp->GetAlt(), time, speed);
        }
    }
    return csv.SaveToFile(path);
}
