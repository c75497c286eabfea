// MapViewTestUtil.h: stand-ins for the area map view's window and commands in tests: a
// host window of fixed size that counts repaints, a canvas that records every drawing
// call, track commands that record and really remove, and a project holding a track
// read from the logger fixture's reference CSV.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/map/AreaMapWnd_V.h"
#include "app/map/MapCanvas_V.h"
#include "app/map/MapTrackCmds_V.h"
#include "base/util/GeoPoint_S.h"
#include "tests/projdb/ObjModelTestUtil.h"

class qorvLine_C;
class qorvPOI_C;

namespace maptest
{

class TestHost_C final : public MapWindowHost_V
{
public:
  MapRect_S GetClientRect() const override { return {0, 0, 800, 600}; }
  void Invalidate(bool erase) override { ++(erase ? m_erases : m_repaints); }
  void PaintNow() override { ++m_paintsNow; }
  bool GetCursorPos(MapPoint_S& out) const override
  {
    out = m_cursor;
    return true;
  }
  void SetMapCursor(int id) override { m_cursorId = id; }
  void SetStatusText(int pane, const std::u16string& text) override
  {
    m_statusPane = pane;
    m_status = text;
  }
  int m_repaints = 0, m_erases = 0, m_paintsNow = 0, m_cursorId = -1, m_statusPane = -1;
  MapPoint_S m_cursor{400, 300};
  std::u16string m_status;
};

// Every call as one line: "poly N colour", "marker x,y fill", "text font x,y colour TEXT",
// "icon NAME x,y", "frame x,y", "fill", "stretch".
class RecordingMapCanvas_C final : public MapCanvas_V
{
public:
  void StretchImage(const RasterImage_V&, int, int, int, int) override { m_calls.push_back("stretch"); }
  void Polyline(const std::vector<MapPoint_S>& points, uint32_t colour, int width, MapPen pen) override;
  void MarkerRect(const MapRect_S& rect, uint32_t fill) override;
  void FillRect(const MapRect_S&, uint32_t) override { m_calls.push_back("fill"); }
  void Text(int font, const std::u16string& text, int x, int y, uint32_t colour) override;
  void Icon(const std::u16string& name, int x, int y, int w, int h) override;
  void FrameIcon(int x, int y) override;
  size_t Count(const std::string& prefix) const;
  std::vector<std::string> m_calls;
  std::vector<std::vector<MapPoint_S>> m_polylines;
};

// Records each call; removal really deletes the objects and broadcasts what the track
// commands broadcast (event 11 with the removed track's or placemark's id).
class RecordingTrackCmds_C final : public MapTrackCmds_V
{
public:
  RecordingTrackCmds_C() { SetMapTrackCmds(this); }
  ~RecordingTrackCmds_C() override { SetMapTrackCmds(nullptr); }
  bool MoveObject(qorvObject_C* object, const GeoPoint_S& coord) override;
  bool RemoveObject(const std::vector<qorvObject_C*>& objects) override;
  bool SplitTrack(qorvWayPoint_C* wayPoint) override;
  std::vector<std::string> m_calls;
  GeoPoint_S m_lastMove;
};

// The first count fixed points of the logger fixture's reference CSV (mtk_logger.csv).
std::vector<GeoPoint_S> FixtureTrackPoints(size_t count);

} // namespace maptest
