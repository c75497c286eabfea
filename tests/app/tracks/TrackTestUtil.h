// TrackTestUtil.h: helpers of the track command tests: a recording photo link, a bus
// listener that keeps every event it hears, tracks with logged points and placemarks
// with description, style, time and links, and the canonical content dump of a project
// (canonical_dump.py beside the tests).
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "app/tracks/TrackPhotoLink_V.h"
#include "base/util/GeoPoint_S.h"
#include "base/zqSys/zqTime_S.h"

class PrjDB_C;
class qorvLine_C;
class qorvPOI_C;
class qorvType_C;
class qorvWayPoint_C;

namespace tracktest {

// Photos held per placemark, with a position for the linked one; every call recorded.
class FakePhotoLink_C : public TrackPhotoLink_V
{
public:
  std::vector<std::u16string> PhotosOfPlacemark(qorvPOI_C* poi) override;
  bool RemovePhotosOfPlacemark(qorvPOI_C* poi) override;
  void AttachPhoto(const std::u16string& path, qorvPOI_C* poi) override;
  bool GetLinkedPhotoPosition(qorvPOI_C* poi, GeoPoint_S& out) override;
  void SetLinkedPhotoPosition(qorvPOI_C* poi, const GeoPoint_S& pos) override;

  std::map<qorvPOI_C*, std::vector<std::u16string>> m_photos;
  std::map<qorvPOI_C*, GeoPoint_S> m_positions;
  std::vector<std::string> m_calls;
};

// Installs itself as the photo link and a bus listener for its lifetime.
class Recorder_C
{
public:
  Recorder_C();
  ~Recorder_C();
  // "code/sub" for event 11, "code" for others, in order heard.
  std::vector<std::string> m_events;
  FakePhotoLink_C m_photos;

private:
  static int32_t i_OnNotify(int32_t sender, int32_t code, void* data, void* user);
  int32_t m_id = 0;
};

// A track with logged points (1 s apart from start, speed 5 km/h), levels computed.
qorvLine_C* LoggedTrack(PrjDB_C* prj, qorvType_C* type, const std::u16string& name,
                        const std::vector<GeoPoint_S>& points, zqTime_S start);
// A placemark with a description, a style (icon, colour), a time and, when a point is
// given, a link to the point's track at the point.
qorvPOI_C* RichPlacemark(PrjDB_C* prj, qorvType_C* type, const std::u16string& name, const GeoPoint_S& at,
                         qorvWayPoint_C* point);

// The canonical dump of the committed file (canonical_dump.py).
std::string CanonicalDump(const std::filesystem::path& file);

// Empties the undo stacks and the id map (each test starts clean).
void ResetUndo();

} // namespace tracktest
