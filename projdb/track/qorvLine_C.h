// qorvLine_C.h: a track or route (type 11, table Line): its stored fields, its points
// chained from f1stWPID along each point's fNextID to fLstWPID, its line-link chain, its
// start time, and the in-memory segment list that caches its length and boxes. Project
// database layer (track model); the logger's log-to-tracks, the maps, the track commands
// and the exporters use it. Times are zqTime_S; the start-time properties "t1"/"t2" hold
// the low/high halves.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/util/GeoBounds_S.h"
#include "base/util/GeoPoint_S.h"
#include "base/util/IntRect_S.h"
#include "base/zqSys/zqTime_S.h"
#include "projdb/qorvObject_C.h"

class PrjDB_C;
class qorvType_C;
class qorvMap_C;
class qorvVP_C;
class qorvWayPoint_C;
class zqPtrList_C;
struct LineSegment_S;

class qorvLine_C : public qorvObject_C {
public:
  static constexpr uint8_t kKind = 9;
  enum : int { kWName = 0, kWIsGroup = 2, kWType = 3, kWParent = 4, kWOwnerVP = 5, kWStartVP = 6, kWEndVP = 7,
               kWFirstWP = 8, kWLastWP = 9, kWMap = 10 };

  // ---- Stored fields ----
  using qorvObject_C::SetName;
  bool SetName(const char16_t* text) { return SetText(kWName, text, true); }
  bool IsGroup() const { return GetByte(kWIsGroup, 0) == 1; }
  uint32_t GetTypeObjectId() const { return static_cast<uint32_t>(GetWord(kWType)); }
  uint32_t GetParentId() const { return static_cast<uint32_t>(GetWord(kWParent)); }
  uint32_t GetOwnerVPId() const { return static_cast<uint32_t>(GetWord(kWOwnerVP)); }
  uint32_t GetStartVPId() const { return static_cast<uint32_t>(GetWord(kWStartVP)); }
  uint32_t GetEndVPId() const { return static_cast<uint32_t>(GetWord(kWEndVP)); }
  uint32_t GetFirstWPId() const { return static_cast<uint32_t>(GetWord(kWFirstWP)); }
  uint32_t GetLastWPId() const { return static_cast<uint32_t>(GetWord(kWLastWP)); }
  uint32_t GetMapId() const { return static_cast<uint32_t>(GetWord(kWMap)); }

  qorvWayPoint_C* GetFirstWayPoint() const;
  qorvWayPoint_C* GetLastWayPoint() const;
  qorvVP_C* GetFirstVP() const;
  qorvVP_C* GetLastVP() const;
  qorvLine_C* GetParentLine() const;

  // ---- Relations ----
  // For a group, the lines whose parent it is; 0 for a track.
  int32_t ListChildLines(zqPtrList_C& list) const;
  // The line links whose line is this one.
  int32_t ListVPs(zqPtrList_C& list) const;
  // The attribute values of the line; with a type only those of its own definitions.
  int32_t ListAttrValues(zqPtrList_C& list, const qorvType_C* type) const;
  // The link that sits on a point of this line before wayPoint (the last link of that
  // point), after which a new link for wayPoint goes; null when there is none.
  qorvVP_C* FindVPBefore(const qorvWayPoint_C* wayPoint) const;

  // ---- Times ----
  // False when "t1" or "t2" is missing; refreshed from the first point's GPS time.
  bool GetStartTime(zqTime_S& out);
  bool SetStartTime(zqTime_S time);
  // The last point's GPS time; false without last point or record.
  bool GetEndTime(zqTime_S& out) const;

  // ---- Measures (from the segment list) ----
  double GetTotalDistance() const;
  double GetDistanceTo(const qorvWayPoint_C* wayPoint) const;
  int32_t CountPoints() const;
  // Points first to last; the first and the last whatever their level. maxLevel beyond
  // 0-17 keeps all. ownMapOnly skips points that are not on the line's map.
  int32_t CollectWayPoints(zqPtrList_C& list, bool ownMapOnly, int maxLevel) const;
  // The cached boxes (recomputed when marked); true when the box has area.
  bool GetBoundingBox(IntRect_S& out);
  bool GetBoundingRect(GeoBounds_S& out);
  // True when the line has a geographic box at all (a box without area counts).
  bool HasBounds();
  // Segments whose box meets the area (closed intervals; boxes without area count); all
  // segments for an area without area.
  int32_t CollectSegmentsInRect(zqPtrList_C& list, const GeoBounds_S& area);

  // ---- Segments ----
  LineSegment_S* GetSegList() const;
  void SetSegList(LineSegment_S* list) { SetMemo(list); }
  LineSegment_S* GetFirstSegment() const;
  // Frees every segment (the list record stays) and rebuilds them from the points.
  void RebuildSegments();
  void FreeSegments();
  // Rebuilds the boxes of marked segments and the list's box; true when it has area.
  bool RecomputeBounds();
  // Grades every point with its detail level (Douglas-Peucker over the zoom tolerances).
  int ComputeWayPointLevels();
  // Enter a point that is already linked into the chain (after pred, or first without).
  void AddToSegments(qorvWayPoint_C* p, qorvWayPoint_C* pred);
  // Take a point out of the segments before it is unlinked from the chain; false when
  // the point was not in this line's segments.
  bool RemoveFromSegments(qorvWayPoint_C* p);

  // ---- Points ----
  // A point in front of the first point.
  static qorvWayPoint_C* AddWayPoint(PrjDB_C* prj, qorvLine_C* line, const IntPoint_S& pixel,
                                     const GeoPoint_S& coord, qorvMap_C* map);
  static qorvWayPoint_C* AddWayPointWithLog(PrjDB_C* prj, qorvLine_C* line, const IntPoint_S& pixel,
                                            const GeoPoint_S& coord, qorvMap_C* map, zqTime_S time, double speed);
  // Deletes a point: its GPS log record goes, the chain and segments close over it, and
  // the line links on it move to its predecessor (else its successor); they go only when
  // the line has no point left.
  static void DeleteWayPoint(qorvWayPoint_C* wayPoint);
  // Deletes points that follow one another on one line, first to last: file and model
  // end exactly as after DeleteWayPoint on each in turn, but each row is written once,
  // several rows to a statement. A run that is not one (gaps, mixed lines) or that
  // touches the line's ends goes point by point.
  static void DeleteWayPointRun(qorvWayPoint_C* const* points, std::size_t count);

private:
  LineSegment_S* i_EnsureList();
  // skip: a point already in the chain that the segments do not hold yet.
  void i_SplitSegment(LineSegment_S* seg, const qorvWayPoint_C* skip);
  void i_MoveVPsOff(qorvWayPoint_C* wayPoint, qorvWayPoint_C* target);
};

// Creates a track (no group) with a new empty segment list linked into the project; the
// map defaults to the GLOBAL map. Null without open project data or type object.
qorvLine_C* CreateLineObject(PrjDB_C* prj, const char16_t* name, qorvType_C* type, qorvMap_C* map,
                             qorvLine_C* parent);
// Inserts a point after pred (appends after the last point without one). Null without
// project data or line, or when no map is given and the coordinate is not valid.
qorvWayPoint_C* CreateWayPointInLine(PrjDB_C* prj, qorvLine_C* line, const IntPoint_S& pixel,
                                     const GeoPoint_S& coord, qorvMap_C* map, qorvWayPoint_C* pred);
qorvWayPoint_C* CreateWayPointInLineWithLog(PrjDB_C* prj, qorvLine_C* line, const IntPoint_S& pixel,
                                            const GeoPoint_S& coord, qorvMap_C* map, qorvWayPoint_C* pred,
                                            zqTime_S time, double speed);

// One point of AppendWayPointsWithLog.
struct TrackPointIn_S {
  GeoPoint_S m_coord;
  zqTime_S m_time;
  double m_speed = 0.0;  // km/h
  IntPoint_S m_pixel;    // none by default
};

// Appends the points after the line's last point, each with its GPS log record: ids,
// rows, chain links, segments and levels come out exactly as from calling
// CreateWayPointInLineWithLog for each point in turn, but each new row is written once
// (the log first, then the point with its log and next id) and the old last point and
// the line once per call. out (count entries) receives each point's waypoint, null for a
// point refused as the one-by-one call refuses it (no map given and an invalid
// coordinate). All or nothing: false (no open project data, no line, a group, a write
// that failed) leaves file and model as they were. On a line whose chain or segments
// are out of order the points go one by one, and a failure may keep the ones before it.
bool AppendWayPointsWithLog(PrjDB_C* prj, qorvLine_C* line, const TrackPointIn_S* points, std::size_t count,
                            qorvMap_C* map, qorvWayPoint_C** out);

// One point of InsertWayPointsAfter.
struct TrackPointAt_S {
  GeoPoint_S m_coord;
  IntPoint_S m_pixel;
  qorvMap_C* m_map = nullptr;  // null: the GLOBAL map (refused with an invalid coordinate)
  bool m_hasLog = false;
  zqTime_S m_time;
  double m_speed = 0.0;
};

// Inserts the points after pred in their order, those with m_hasLog with a GPS log
// record: file and model end exactly as after CreateWayPointInLine(WithLog) for each
// point after the one before it, but each row is written once, several rows to a
// statement. out (count entries) receives each point, null where the single call would
// refuse it. Without pred (in front of the first point) the points go one by one.
void InsertWayPointsAfter(PrjDB_C* prj, qorvLine_C* line, qorvWayPoint_C* pred, const TrackPointAt_S* points,
                          std::size_t count, qorvWayPoint_C** out);

// Whether the edits above, split and merge write runs of rows (the default) or each
// point's row on its own as the single-point operations do; the file comes out the same
// either way (tests compare the two).
void SetTrackRowRuns(bool on);
bool GetTrackRowRuns();

// Deletes a line or line group with its line links, its points and their GPS log records,
// its child lines, its style link, its start-time properties and attribute values; with
// deletePOIs also the placemarks its links named.
void DeleteLineTree(qorvLine_C* line, bool deletePOIs);

// Splits the point's track after the point: the points after it move (ids kept) to a new
// track "<name>-2" with the old track's type, map and a copy of its style, and with them
// their line links. False (nothing changed) for no point, the last point, or a refused line.
bool SplitLineAtWayPoint(qorvWayPoint_C* wayPoint, qorvLine_C** outNewLine);
// Merges the lines in the list's order into its first: the others' points and links are
// appended and the emptied lines deleted (DeleteMergedLine). Repeated lines, deleted lines
// and groups are left out; a first line without points takes the first appended point.
// The list ends holding the merged line only; null (empty list) when nothing is left.
qorvLine_C* JoinLinesInOrder(zqPtrList_C& lines);
// JoinLinesInOrder after sorting the list by start time: the earliest line is the target.
qorvLine_C* MergeLines(zqPtrList_C& lines);
// Deletes a line whose points were moved to another line: its style link, its line links,
// its child lines, its start-time properties and attribute values, its segment list.
void DeleteMergedLine(qorvLine_C* line);

// Time order of lines by start time; lines without one compare equal and go last.
int CompareLinesByStartTime(qorvLine_C* a, qorvLine_C* b);
// Reorders the list (of qorvLine_C*) by start time; a stable sort.
void SortLinesByStartTime(zqPtrList_C& lines);
