// MapViewTestUtil.cpp: the recording window, canvas and track commands of the map view
// tests, and the fixture track reader.
#include "tests/app/map/MapViewTestUtil.h"

#include <fstream>
#include <sstream>

#include "app/shell/NotifyHub_C.h"
#include "app/tracks/TrackEvents.h"
#include "base/zqSys/zqStrW_C.h"
#include "projdb/qorvPOI_C.h"
#include "projdb/qorvSchema.h"
#include "projdb/track/qorvLine_C.h"
#include "projdb/track/qorvWayPoint_C.h"
#include "tests/support/ZvTest.h"

namespace maptest
{

// Records the point count and colour as one line, and keeps the points themselves so tests can
// check geometry.
void RecordingMapCanvas_C::Polyline(const std::vector<MapPoint_S>& points, uint32_t colour, int, MapPen)
{
  m_calls.push_back("poly " + std::to_string(points.size()) + " " + std::to_string(colour));
  m_polylines.push_back(points);
}

// The recorded position is the rectangle's left and top plus 3, so a rectangle at 97,47 records
// "marker 100,50".
void RecordingMapCanvas_C::MarkerRect(const MapRect_S& r, uint32_t fill)
{
  m_calls.push_back("marker " + std::to_string(r.left + 3) + "," + std::to_string(r.top + 3) + " " +
                    std::to_string(fill));
}

// The text is converted to UTF-8 so tests can compare the recorded line against plain narrow
// strings.
void RecordingMapCanvas_C::Text(int font, const std::u16string& text, int x, int y, uint32_t colour)
{
  m_calls.push_back("text " + std::to_string(font) + " " + std::to_string(x) + "," + std::to_string(y) + " " +
                    std::to_string(colour) + " " + zqStrW_C(text.c_str()).ToUtf8());
}

void RecordingMapCanvas_C::Icon(const std::u16string& name, int x, int y, int, int)
{
  m_calls.push_back("icon " + zqStrW_C(name.c_str()).ToUtf8() + " " + std::to_string(x) + "," + std::to_string(y));
}

void RecordingMapCanvas_C::FrameIcon(int x, int y)
{
  m_calls.push_back("frame " + std::to_string(x) + "," + std::to_string(y));
}

// rfind(prefix, 0) only matches at position 0, so this counts lines that start with prefix: "poly"
// counts "poly 4 255" but not "marker 1,1 2". An empty prefix counts every call.
size_t RecordingMapCanvas_C::Count(const std::string& prefix) const
{
  size_t n = 0;
  for (const std::string& c : m_calls)
    n += c.rfind(prefix, 0) == 0;
  return n;
}

// Only records the object's type/id and keeps the target in m_lastMove; the object itself is not
// moved.
bool RecordingTrackCmds_C::MoveObject(qorvObject_C* object, const GeoPoint_S& coord)
{
  m_calls.push_back("moveObject " + std::to_string(object->GetTypeId()) + "/" + std::to_string(object->GetId()));
  m_lastMove = coord;
  return true;
}

// The call line is built from every object's ids before anything is deleted. Objects that an
// earlier removal in the same list already deleted are skipped, so they are neither deleted nor
// announced twice.
bool RecordingTrackCmds_C::RemoveObject(const std::vector<qorvObject_C*>& objects)
{
  std::string call = "removeObject";
  for (qorvObject_C* o : objects)
    call += " " + std::to_string(o->GetTypeId()) + "/" + std::to_string(o->GetId());
  m_calls.push_back(call);
  for (qorvObject_C* o : objects) {
    if (o->IsDeleted())
      continue;
    // One message per removed object, carrying its id and a sub-code for its kind; an object of
    // another kind is not deleted but is still broadcast with only its id.
    ObjChangedMsg_S msg;
    msg.m_id = static_cast<int32_t>(o->GetId());
    if (auto* line = o->As<qorvLine_C>()) {
      msg.m_subCode = kObjLineRemoved;
      DeleteLineTree(line, false);
    } else if (auto* poi = o->As<qorvPOI_C>()) {
      msg.m_subCode = kObjPlacemarkRemoved;
      DeletePOIWithLinks(poi);
    } else if (auto* point = o->As<qorvWayPoint_C>()) {
      msg.m_subCode = kObjLinePointsRemoved;
      // The owning line is read before DeleteWayPoint, so listeners learn which line lost the
      // point.
      msg.m_object = point->GetLine();
      qorvLine_C::DeleteWayPoint(point);
    }
    NotifyHub_C::GetInstance()->Broadcast(-2, kNotifyObjectChanged, &msg);
  }
  return true;
}

// Only records the way point's id; the track is not split.
bool RecordingTrackCmds_C::SplitTrack(qorvWayPoint_C* wayPoint)
{
  m_calls.push_back("splitTrack " + std::to_string(wayPoint->GetId()));
  return true;
}

std::vector<GeoPoint_S> FixtureTrackPoints(size_t count)
{
  std::ifstream in(zvtest::FixturePath("logger/mtk_logger.csv"));
  std::string line;
  std::getline(in, line);
  std::vector<GeoPoint_S> points;
  while (points.size() < count && std::getline(in, line)) {
    std::vector<std::string> f;
    std::stringstream s(line);
    for (std::string cell; std::getline(s, cell, ',');)
      f.push_back(cell);
    if (f.size() < 10 || f[4] == "No fix")
      continue;
    double lat = std::stod(f[5]) * (f[6] == "S" ? -1 : 1);
    double lon = std::stod(f[7]) * (f[8] == "W" ? -1 : 1);
    // Only a point equal to the one just kept is dropped; an exact comparison is used, and repeats
    // further apart are kept.
    if (!points.empty() && points.back().m_lon == lon && points.back().m_lat == lat)
      continue;
    // GeoPoint_S takes longitude first, then latitude, then column 9 as the third value.
    points.emplace_back(lon, lat, std::stod(f[9]));
  }
  return points;
}

} // namespace maptest
