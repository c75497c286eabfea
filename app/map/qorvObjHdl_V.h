// qorvObjHdl_V.h: the small handlers through which the area map draws, hit-tests and
// drags one project object each: placemarks, track points and tracks.  Made on demand by
// CreateObjHdl for one call sequence; they hold only the object they serve.
// Headless map layer: drawing goes to a MapCanvas_V, positions through the view.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/map/MapCanvas_V.h"
#include "app/map/TrackPointMemory_C.h"

class AreaMapWnd_V;
class qorvMap_C;
class qorvObject_C;
class qorvLine_C;
class qorvPOI_C;
class qorvWayPoint_C;

// The distance from q to the segment p1-p2 in pixels (products in 64 bits).
double PointToSegmentDistance(MapPoint_S q, MapPoint_S p1, MapPoint_S p2);
// The distance of two pixels.
double PointDistance(MapPoint_S a, MapPoint_S b);
// The distance from q to p when p lies inside the box, else -1.
double BoxedPointDistance(const MapRect_S& box, MapPoint_S q, MapPoint_S p);

class qorvObjHdl_V
{
public:
  explicit qorvObjHdl_V(qorvObject_C* object) : m_pObject(object) {}
  virtual ~qorvObjHdl_V() = default;
  qorvObjHdl_V(const qorvObjHdl_V&) = delete;
  qorvObjHdl_V& operator=(const qorvObjHdl_V&) = delete;

  virtual std::u16string GetName() const = 0;
  virtual qorvMap_C* GetMap() const = 0;
  virtual bool DrawLabel(AreaMapWnd_V& view, MapCanvas_V& canvas, MapPoint_S offset, int font, int shift,
                         uint32_t colour) = 0;
  virtual bool DrawMarker(AreaMapWnd_V& view, MapCanvas_V& canvas, MapPoint_S offset, bool first,
                          bool second) = 0;
  virtual bool DragTo(AreaMapWnd_V& view, MapPoint_S delta) = 0;
  // -1 when the object is not hit, else its distance from p in pixels.
  virtual double HitTest(AreaMapWnd_V& view, const MapRect_S& box, MapPoint_S p) = 0;
  qorvObject_C* GetObject() const { return m_pObject; }

protected:
  qorvObject_C* m_pObject; // not owned
};

class qorvPOIHdl_C final : public qorvObjHdl_V
{
public:
  using qorvObjHdl_V::qorvObjHdl_V;
  std::u16string GetName() const override;
  qorvMap_C* GetMap() const override;
  bool DrawLabel(AreaMapWnd_V& view, MapCanvas_V& canvas, MapPoint_S offset, int font, int shift,
                 uint32_t colour) override;
  bool DrawMarker(AreaMapWnd_V& view, MapCanvas_V& canvas, MapPoint_S offset, bool first, bool second) override;
  bool DragTo(AreaMapWnd_V& view, MapPoint_S delta) override;
  double HitTest(AreaMapWnd_V& view, const MapRect_S& box, MapPoint_S p) override;
  // The icon name of the placemark's style; empty without one.
  std::u16string GetIconName() const;

private:
  bool i_Skipped(const AreaMapWnd_V& view) const;
  qorvPOI_C* i_Poi() const;
};

class qorvWayPointHdl_C final : public qorvObjHdl_V
{
public:
  using qorvObjHdl_V::qorvObjHdl_V;
  std::u16string GetName() const override;
  qorvMap_C* GetMap() const override;
  bool DrawLabel(AreaMapWnd_V& view, MapCanvas_V& canvas, MapPoint_S offset, int font, int shift,
                 uint32_t colour) override;
  bool DrawMarker(AreaMapWnd_V& view, MapCanvas_V& canvas, MapPoint_S offset, bool first, bool second) override;
  bool DragTo(AreaMapWnd_V&, MapPoint_S) override { return true; }
  double HitTest(AreaMapWnd_V& view, const MapRect_S& box, MapPoint_S p) override;

private:
  qorvWayPoint_C* i_Point() const;
};

// What a track's line paints in the view: the contents of its segments that meet the
// window, which of them follow each other, its pen's width and whether the pen is solid.
// Two tracks of the same pixels paint the same pixels; a later solid line hides the other.
struct TrackShape_S {
  std::vector<const TrackPointMemory_C::Segment_S*> m_segments;
  std::vector<bool> m_follows;
  int m_width = 0;
  bool m_solid = true;

  uint64_t Hash() const;
  bool SamePixels(const TrackShape_S& other) const;
};

class qorvLineHdl_C final : public qorvObjHdl_V
{
public:
  using qorvObjHdl_V::qorvObjHdl_V;
  std::u16string GetName() const override;
  qorvMap_C* GetMap() const override;
  bool DrawLabel(AreaMapWnd_V& view, MapCanvas_V& canvas, MapPoint_S offset, int font, int shift,
                 uint32_t colour) override;
  bool DrawMarker(AreaMapWnd_V& view, MapCanvas_V& canvas, MapPoint_S offset, bool first, bool second) override;
  // DrawMarker, the line itself left out when withLine is false (a later line hides it):
  // the placemarks on the track are drawn all the same.
  bool DrawTrack(AreaMapWnd_V& view, MapCanvas_V& canvas, bool first, bool withLine);
  // The track's shape in the view; false when no segment meets the window.
  bool GetShape(AreaMapWnd_V& view, TrackShape_S& out);
  bool DragTo(AreaMapWnd_V&, MapPoint_S) override { return false; }
  double HitTest(AreaMapWnd_V& view, const MapRect_S& box, MapPoint_S p) override;
  // The track's visible point nearest to p within the box's width, the earlier on a tie.
  qorvWayPoint_C* PickWayPoint(AreaMapWnd_V& view, const MapRect_S& box, MapPoint_S p);

private:
  qorvLine_C* i_Line() const;
};

// The handler of a placemark (type 9), track point (10) or track (11); null otherwise.
std::unique_ptr<qorvObjHdl_V> CreateObjHdl(qorvObject_C* object);

// The label drawing of the view: the text in white at the eight neighbour pixels, then in
// the colour, shifted right and down by the shift index (0 to 3 pixels).
void DrawHaloText(MapCanvas_V& canvas, int font, const std::u16string& text, MapPoint_S p, int shift,
                  uint32_t colour);

// The readout lines of a track point with a GPS log record (none without one): date and
// time in the display zone, the time since its track's start (when the track has one),
// speed and altitude in the units of the distance unit option.
std::vector<std::u16string> WayPointTipLines(qorvWayPoint_C* point);
