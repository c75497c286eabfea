// qorvWayPoint_C.h: a track point (type 10, table WP) and its GPS log record (type 17,
// table GPSLog). Project database layer (track model); the logger's log-to-tracks, the
// map views, the track commands and the exporters walk and edit points through it.
// A point's detail level and its segment link live in memory only; the link exists for
// points of a project opened through PrjDB_C (null otherwise).
#pragma once

#include <cstdint>

#include "base/util/GeoPoint_S.h"
#include "base/util/IntRect_S.h"
#include "base/zqSys/zqTime_S.h"
#include "projdb/qorvObject_C.h"

class qorvLine_C;
class qorvVP_C;
class zqPtrList_C;
struct LineSegment_S;

class qorvGPSLog_C : public qorvObject_C {
public:
  static constexpr uint8_t kKind = 21;

  zqTime_S GetTime() const { return GetTimeWords0And1(); }
  bool SetTime(zqTime_S t, bool writeBack) { return SetTimeWords0And1(t, writeBack); }
  // The logged speed, km/h.
  double GetSpeed() const { return GetDouble(3); }
  bool SetSpeed(double kmh, bool writeBack) { return SetDouble(3, kmh, writeBack); }
};

class qorvWayPoint_C : public qorvObject_C {
public:
  static constexpr uint8_t kKind = 8;
  enum : int { kWLine = 0, kWNext = 1, kWGPSLog = 2, kWMap = 3, kWPosX = 4, kWPosY = 5, kWLevel = 6,
               kWLon = 7, kWLat = 9, kWAlt = 11, kWOrder = 13 };

  uint32_t GetLineId() const { return static_cast<uint32_t>(GetWord(kWLine)); }
  uint32_t GetNextId() const { return static_cast<uint32_t>(GetWord(kWNext)); }
  uint32_t GetGPSLogId() const { return static_cast<uint32_t>(GetWord(kWGPSLog)); }
  uint32_t GetMapId() const { return static_cast<uint32_t>(GetWord(kWMap)); }
  int32_t GetOrder() const { return GetWord(kWOrder); }
  double GetLon() const { return GetDouble(kWLon); }
  double GetLat() const { return GetDouble(kWLat); }
  double GetAlt() const { return GetDouble(kWAlt); }

  qorvLine_C* GetLine() const;
  qorvGPSLog_C* GetGPSLog() const;
  GeoPoint_S GetCoord() const { return GeoPoint_S(GetLon(), GetLat(), GetAlt()); }
  // Longitude, latitude and altitude together, when any differs; one write-back. The
  // track's cached lengths and boxes are marked for recomputation (MoveTo keeps them exact).
  bool SetCoord(const GeoPoint_S& p, bool writeBack);
  IntPoint_S GetPosXY() const { return IntPoint_S(GetWord(kWPosX), GetWord(kWPosY)); }
  bool SetPosXY(const IntPoint_S& p, bool writeBack);

  // The detail level 0-17, -1 when the point is never needed (in memory only).
  int GetLevel() const { return GetWord(kWLevel); }
  void SetLevel(int level) { SetWord(kWLevel, level, false); }

  // The time and speed of the point's GPS log record; false without one.
  bool GetGPSLogData(zqTime_S& time, double& speed) const;

  // The next point; with a level 0-17 the first later point whose level is known and at
  // most that level. Other levels mean all points.
  qorvWayPoint_C* GetNextWayPoint(int maxLevel) const;
  // The point before this one (null for the track's first point); with a level 0-17 the
  // last earlier point whose level qualifies, else the track's first point.
  qorvWayPoint_C* FindPrevAtLevel(int maxLevel) const;

  // The line links of the track that sit on this point (their run in the chain).
  int32_t ListVPs(zqPtrList_C& list) const;
  qorvVP_C* GetFirstVP() const;

  // Moves the point, keeping the cached lengths and boxes of its segments exact and the
  // project extent current; an altitude of 0 or less keeps the old altitude. Level 0.
  void MoveTo(const GeoPoint_S& p);

  // Planar measures in degrees used by the detail levels.
  double SquaredDegreeDistance(const qorvWayPoint_C& other) const;
  // Distance from this point to the chord a-b whose squared length is given.
  double DistanceToChord(const qorvWayPoint_C& a, const qorvWayPoint_C& b, double squaredLength) const;

  // The segment that holds the point (the later one for a joint); null when not indexed.
  LineSegment_S* GetSegment() const;
  void SetSegment(LineSegment_S* segment);
};

// Planar distance in degrees from (lon, lat) to the chord a-b (squaredLength = |b - a|^2):
// to a when a and b coincide or the projection falls before a, to b when it falls after b.
double DistancePointToChord(double lon, double lat, double lonA, double latA, double lonB, double latB,
                            double squaredLength);

// Deletes the point's GPS log record and the point, relinking nothing (whole-line deletes).
void DeleteWayPointObject(qorvWayPoint_C* wayPoint, qorvDB_C* db);
