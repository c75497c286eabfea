// LogToTracks.h: the track-building step of a log download: the accepted points of a dump
// become lines (one waypoint with its GPS log record per point), cut where the gap between
// points says a new trip began, and button presses and Holux waypoint marks become
// placemarks with the push-to-log icon. Headless logger layer; the logger session, the GPS
// command object and zvtool run it. One run is one database transaction: the project is
// committed once at the end, and a cancelled or refused run takes its own lines out again.
#pragma once

#include <cstdint>

#include "base/util/GeoPoint_S.h"
#include "base/zqSys/zqPtrList_C.h"
#include "base/zqSys/zqStrW_C.h"
#include "base/zqSys/zqTime_S.h"

class LogPointList_C;
struct LogPoint_S;
struct LogProgress_S;
class PrjDB_C;
class qorvLine_C;
class qorvPOI_C;
class qorvType_C;
class qorvWayPoint_C;

// Results of BuildTracks.
enum : int32_t {
  kTracksOk = 0,
  kTracksLineRefused = 10,
  kTracksCancelled = 12,
  kTracksNoData = 13,
};

// The progress code of track building (the callback's third argument; the line count
// follows it).
inline constexpr int32_t kProgressBuildTracks = 104;
// The separation used when the option SeparateTrackMinute is not set.
inline constexpr int32_t kDefaultSeparateMinutes = 60;
// The icon of push-button and waypoint-mark placemarks.
inline constexpr const char16_t* kPushLogIcon = u"push_to_log.png";
// The width of a new track's line, in pixels.
inline constexpr int32_t kTrackLineWidth = 5;

struct TrackColor_S {
  uint8_t r, g, b, a;
};
// The palette entry of a line made while the project holds lineCount lines (count mod 10).
TrackColor_S TrackPaletteColor(int32_t lineCount);

// A new line under the parent type with a style (palette colour for lineCount, width 5, no
// pattern) and the start time; lineCount grows by one. Null when an argument is missing
// or the project refuses the line (nothing of it is left then).
qorvLine_C* CreateTrackLine(PrjDB_C* prj, qorvType_C* parent, const char16_t* name, zqTime_S time,
                            int32_t& lineCount);
// An unnamed waypoint appended to the line with its GPS log record; null when refused.
// pred, when known, is the line's last waypoint (saves the walk to it).
qorvWayPoint_C* CreateTrackWayPoint(PrjDB_C* prj, qorvLine_C* line, const GeoPoint_S& pos, zqTime_S time,
                                    double speed, qorvWayPoint_C* pred = nullptr);
// A placemark of the project's "Place Mark" type (made when missing) at the position, with
// a style whose icon is push_to_log.png; linked into the waypoint's line at the waypoint
// when one is given; with a time, that time is its own. Null when project or name is
// missing or the placemark cannot be made.
qorvPOI_C* CreatePushLogPOI(PrjDB_C* prj, const char16_t* name, qorvWayPoint_C* wayPoint, const GeoPoint_S& pos,
                            const zqTime_S* time);
// Pops every line of the list and deletes it with everything on it (its placemarks too).
void DeleteNewLines(zqPtrList_C& lines);

// The separation rule: does a point at (time, pos) start a new track after the last track
// point (lastTime, lastPos)? separateMinutes >= 1 cuts at gaps longer than that; 0 or less
// is automatic: up to 20 minutes stays, over 5 hours cuts, in between a move of 1 km or
// more (positions in single precision) cuts. An earlier time always cuts.
bool IsTrackBreak(zqTime_S lastTime, const GeoPoint_S& lastPos, zqTime_S time, const GeoPoint_S& pos,
                  int32_t separateMinutes);

// The name of a track starting at time (local calendar time of the machine):
// "Track%d/%02d/%02d_%02d:%02d", or the prefix in place of "Track" when it is not empty.
// namePrefix is UTF-8 (a device's log name).
void FormatTrackName(const char* namePrefix, zqTime_S time, zqStrW_C& out);

// How BuildTracks writes the waypoints: a line's points in runs (AppendWayPointsWithLog,
// the default), or one call per point (the reference the runs must equal, kept for tests
// and measurements). Both leave the same project.
enum class TrackWrite_E : uint8_t { kRuns = 0, kOneByOne = 1 };

// Turns the points into lines under parent (the project's route type), named with the
// prefix, cut by separateMinutes (see IsTrackBreak). Every new line is appended to
// newLines on success. Progress goes from progress.m_current to progress.m_end with code
// 104 and the line count; a callback answering false cancels. Returns 0, 10 (a line was
// refused), 12 (cancelled) or 13 (no usable point). On 10 and 12 this run's lines are
// deleted again; placemarks not tied to them stay. A run of waypoints the project refuses
// (a failed write) ends the conversion with 10 as well. The project is committed at the end.
int32_t BuildTracks(PrjDB_C* prj, qorvType_C* parent, const LogPointList_C& points, const char* namePrefix,
                    zqPtrList_C& newLines, int32_t separateMinutes, const LogProgress_S& progress,
                    TrackWrite_E write = TrackWrite_E::kRuns);
