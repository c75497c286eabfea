// MapTrackCmds_V.h: the track commands the area map runs (move, remove, split), which
// journal the edit and make it undoable.  Headless map layer interface: the program's
// start-up installs the track command object behind it (the map layer does not link the
// track layer, which uses the projection); tests install a recording stand-in.
#pragma once

#include <vector>

#include "base/util/GeoPoint_S.h"

class qorvObject_C;
class qorvWayPoint_C;

class MapTrackCmds_V
{
public:
  virtual ~MapTrackCmds_V() = default;
  // moveObject: a placemark or track point to the coordinate (altitude unset).
  virtual bool MoveObject(qorvObject_C* object, const GeoPoint_S& coord) = 0;
  // removeObject: every object of the list, as one undo step.
  virtual bool RemoveObject(const std::vector<qorvObject_C*>& objects) = 0;
  // splitTrack: the point's track into two at the point.
  virtual bool SplitTrack(qorvWayPoint_C* wayPoint) = 0;
};

// The installed commands (not owned), or null.
MapTrackCmds_V* GetMapTrackCmds();
void SetMapTrackCmds(MapTrackCmds_V* cmds);
