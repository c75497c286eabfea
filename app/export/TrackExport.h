// TrackExport.h: the GPX, NMEA and CSV drivers of the exportTrack command: they walk the
// chosen tracks (qorvLine_C pointers in a zqPtrList_C the caller owns) point by point and
// feed one writer each. Headless export layer; the project command object and the export
// wizard call them. Stored values are written unchanged (no position test); each
// returns false at once for an empty list, otherwise the result of the writer's save.
#pragma once

#include <cstdint>
#include <vector>

class PrjDB_C;
class qorvLine_C;
class zqPtrList_C;

// Placemarks linked to the tracks as waypoints, then one track per line in list order;
// points without a GPS log record have no time and no speed.
bool PrjExportGpx(PrjDB_C* prj, const char16_t* path, const zqPtrList_C& lines);
// One fix per logged point, tracks in start-time order; the course is the bearing from
// the previous point of the track (logged or not), 0 for a track's first point.
bool PrjExportNmea(PrjDB_C* prj, const char16_t* path, const zqPtrList_C& lines);
// One row per logged point; local time = UTC + offsetMinutes. Sorts the caller's list
// itself by start time (and leaves it so).
bool PrjExportCsv(PrjDB_C* prj, const char16_t* path, zqPtrList_C& lines, int32_t offsetMinutes);

// The lines of the list (null entries and non-lines dropped) in start-time order; tracks
// without a start time last; a stable sort, so equal times keep the list's order.
std::vector<qorvLine_C*> SortedByStartTime(const zqPtrList_C& lines);
