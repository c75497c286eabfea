// TrackSnapshots.h: what the undo records keep of the objects an edit changes or deletes:
// a track point (coordinate, pixel position, map, level, GPS log record, the placemark
// links on it), a placemark (coordinate, map position, map, name, type, style,
// attributes, time, links to tracks, photos and the linked photo's position), a track
// (name, type, map, group, whole style, attributes, start time, its points). Objects are
// named by recorded handles resolved through the id map (TrackIdMap.h), never by pointer.
// Headless tracks layer; the undo records (TrackUndo.h) use them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/tracks/TrackIdMap.h"
#include "base/util/GeoPoint_S.h"
#include "base/util/IntRect_S.h"
#include "base/zqSys/zqTime_S.h"

class qorvLine_C;
class qorvPOI_C;
class qorvVStyle_C;
class qorvWayPoint_C;

// A whole visual style.
struct StyleSnapshot_S {
  bool m_has = false;
  // Unset texts stay unset (a stored NULL is not an empty text).
  std::optional<std::u16string> m_name, m_iconName, m_fontName, m_patternName;
  int32_t m_pattern = 0, m_width = 0, m_height = 0, m_fontSize = 0;
  uint32_t m_fColor = 0, m_bColor = 0, m_oColor = 0;

  void Take(qorvVStyle_C* style);
  // A new style for the object with these fields (nothing without a saved style).
  void ApplyTo(qorvObject_C* object) const;
};

// The attribute values of an object: (definition, text) in list order.
struct AttrSnapshot_S {
  std::vector<std::pair<ObjHandle_S, std::u16string>> m_values;

  void Take(const qorvObject_C* owner);
  void ApplyTo(qorvObject_C* owner) const;
};

// One line link: the link, its line, point and placemark (recorded), its name and type.
struct LinkSnapshot_S {
  ObjHandle_S m_vp, m_line, m_point, m_poi;
  std::optional<std::u16string> m_name;
  uint32_t m_typeId = 0;
};

struct WayPointSnapshot_S {
  GeoPoint_S m_coord;
  GeoPoint_S m_other;  // the coordinate before an undo or redo of a move
  IntPoint_S m_pixel, m_otherPixel;
  uint32_t m_mapId = 0;
  int32_t m_level = 0;
  bool m_hasLog = false;
  zqTime_S m_time;
  double m_speed = 0.0;
  ObjHandle_S m_point;  // none: a snapshot of no point
  ObjHandle_S m_track;
  std::vector<LinkSnapshot_S> m_links;

  void Take(qorvWayPoint_C* point);
  qorvWayPoint_C* GetLive() const;
  qorvLine_C* GetLiveTrack() const;
  // Re-creates the point in the track that stands for the recorded track, after pred
  // (in front of the first point without one), with its pixel position, map, level and
  // log record, and puts its placemark links back on it. Null when the track is gone.
  qorvWayPoint_C* Recreate(qorvWayPoint_C* pred);
  void UndoMove();
  void RedoMove();
  void DeleteLive();

private:
  friend qorvWayPoint_C* RecreatePointRun(std::vector<WayPointSnapshot_S>& points, qorvWayPoint_C* pred);
  // A re-created point takes its level, its place in the id map and its links.
  void i_Restored(qorvWayPoint_C* p, qorvLine_C* line);
};

// Recreate on each point in order, each after the one made before it (the first after
// pred), but with the rows written in runs; returns the last point made, else pred.
qorvWayPoint_C* RecreatePointRun(std::vector<WayPointSnapshot_S>& points, qorvWayPoint_C* pred);

struct PlaceMarkSnapshot_S {
  ObjHandle_S m_poi;  // none: a snapshot of no placemark
  GeoPoint_S m_coord, m_other;
  IntPoint_S m_mapPos, m_otherMapPos;
  uint32_t m_mapId = 0;
  std::u16string m_name;
  uint32_t m_typeId = 0;
  StyleSnapshot_S m_style;
  AttrSnapshot_S m_attrs;
  bool m_hasTime = false;
  zqTime_S m_time;
  std::vector<LinkSnapshot_S> m_links;
  std::vector<std::u16string> m_photos;
  bool m_hasPhotoPos = false;
  GeoPoint_S m_photoPos, m_otherPhotoPos;

  void Take(qorvPOI_C* poi);
  qorvPOI_C* GetLive() const;
  // A new placemark with everything saved (photos attached again); the id map entry of
  // the recorded placemark becomes it.
  qorvPOI_C* Recreate();
  // Swap the coordinate, map position and the linked photo's position.
  void UndoMove();
  void RedoMove();
  // Removes it as the removal does: its photos leave the collection, a destination's
  // placemark goes with the destination. True when photos were removed.
  bool DeleteLive();
};

struct TrackSnapshot_S {
  ObjHandle_S m_track;
  std::u16string m_name;
  uint32_t m_typeId = 0;
  uint32_t m_mapId = 0;
  ObjHandle_S m_group;
  bool m_hasStart = false;
  zqTime_S m_start;
  StyleSnapshot_S m_style;
  AttrSnapshot_S m_attrs;
  std::vector<WayPointSnapshot_S> m_points;

  void Take(qorvLine_C* line);
  qorvLine_C* Recreate();
};

// Broadcasts event 11 (object changed) with sender 0: an object or an id.
void BroadcastObjChanged(int32_t subCode, void* object, int32_t id = 0);
