// TrackTestUtil.cpp: the helpers of TrackTestUtil.h.
#include "tests/app/tracks/TrackTestUtil.h"

#include "app/shell/NotifyHub_C.h"
#include "app/shell/UndoObj_V.h"
#include "app/tracks/TrackEvents.h"
#include "app/tracks/TrackIdMap.h"
#include "base/zqSys/zqPtrList_C.h"
#include "projdb/PrjDB_C.h"
#include "projdb/qorvPOI_C.h"
#include "projdb/qorvType_C.h"
#include "projdb/qorvVStyle_C.h"
#include "projdb/qorvValue_C.h"
#include "projdb/track/qorvLine_C.h"
#include "projdb/track/qorvWayPoint_C.h"
#include "tests/support/ZvTest.h"

namespace tracktest {

// Records the call, then returns a copy of the placemark's list; the count check comes first so
// that asking about an unknown placemark does not add an empty entry to m_photos.
std::vector<std::u16string> FakePhotoLink_C::PhotosOfPlacemark(qorvPOI_C* poi)
{
  m_calls.push_back("photos");
  return m_photos.count(poi) ? m_photos[poi] : std::vector<std::u16string>();
}

// Returns true only when the placemark had at least one photo; the entry is erased either way,
// while any stored position in m_positions stays.
bool FakePhotoLink_C::RemovePhotosOfPlacemark(qorvPOI_C* poi)
{
  m_calls.push_back("remove");
  const bool had = m_photos.count(poi) && !m_photos[poi].empty();
  m_photos.erase(poi);
  return had;
}

void FakePhotoLink_C::AttachPhoto(const std::u16string& path, qorvPOI_C* poi)
{
  m_calls.push_back("attach");
  m_photos[poi].push_back(path);
}

// Records no call and leaves out untouched when the placemark has no stored position.
bool FakePhotoLink_C::GetLinkedPhotoPosition(qorvPOI_C* poi, GeoPoint_S& out)
{
  if (!m_positions.count(poi))
    return false;
  out = m_positions[poi];
  return true;
}

// The call is recorded even when it is ignored: a position is kept only for a placemark that has
// an entry in m_photos, as made by AttachPhoto.
void FakePhotoLink_C::SetLinkedPhotoPosition(qorvPOI_C* poi, const GeoPoint_S& pos)
{
  m_calls.push_back("position");
  if (m_photos.count(poi))
    m_positions[poi] = pos;
}

// Installs the fake photo link before listening; the destructor undoes both in reverse order.
Recorder_C::Recorder_C()
{
  SetTrackPhotoLink(&m_photos);
  m_id = NotifyHub_C::GetInstance()->AddListener(i_OnNotify, this);
}

Recorder_C::~Recorder_C()
{
  NotifyHub_C::GetInstance()->RemoveListener(m_id);
  SetTrackPhotoLink(nullptr);
}

// user is the Recorder passed to AddListener; the sub code is appended only for an object-changed
// message with data, so sub code 3 gives "<code>/3".
int32_t Recorder_C::i_OnNotify(int32_t, int32_t code, void* data, void* user)
{
  auto* self = static_cast<Recorder_C*>(user);
  std::string text = std::to_string(code);
  if (code == kNotifyObjectChanged && data)
    text += "/" + std::to_string(static_cast<ObjChangedMsg_S*>(data)->m_subCode);
  self->m_events.push_back(text);
  return 0;
}

qorvLine_C* LoggedTrack(PrjDB_C* prj, qorvType_C* type, const std::u16string& name,
                        const std::vector<GeoPoint_S>& points, zqTime_S start)
{
  qorvLine_C* line = CreateLineObject(prj, name.c_str(), type, nullptr, nullptr);
  qorvVStyle_C* style = CreateObjectVStyle(prj, line);
  style->SetFColor(200, 10, 20, 255);
  style->SetWidth(4);
  style->SetPattern(1);
  // Point times run from start in steps of kPerSecond, so the third point is at start plus 2 s;
  // start time and levels are set only after every point exists.
  uint64_t t = start.GetCount();
  for (const GeoPoint_S& p : points) {
    CreateWayPointInLineWithLog(prj, line, IntPoint_S(), p, nullptr, nullptr, zqTime_S(t), 5.0);
    t += zqTime_S::kPerSecond;
  }
  line->SetStartTime(start);
  line->ComputeWayPointLevels();
  return line;
}

qorvPOI_C* RichPlacemark(PrjDB_C* prj, qorvType_C* type, const std::u16string& name, const GeoPoint_S& at,
                         qorvWayPoint_C* point)
{
  qorvPOI_C* poi = CreatePOIObject(prj, name.c_str(), type, IntPoint_S(12, 34), at, prj->GetGlobalMap(), false);
  qorvVStyle_C* style = CreateObjectVStyle(prj, poi);
  style->SetIconName(u"flag.png");
  style->SetFColor(1, 2, 3, 255);
  qorvValDef_C* def = nullptr;
  zqPtrList_C defs;
  type->ListValDefs(defs, false);
  // Reuses an existing "Description" definition of the type (the last match wins), so placemarks
  // made in a row add only one definition.
  for (void* d : defs) {
    if (std::u16string(static_cast<qorvValDef_C*>(d)->GetName()) == u"Description")
      def = static_cast<qorvValDef_C*>(d);
  }
  if (!def)
    def = PrjDB_C::AddValDef(prj, u"Description", type, qorvValDef_C::kDescription, false);
  PrjDB_C::AddValue(prj, (u"about " + name).c_str(), poi, def);
  poi->SetTime(zqTime_S(0x01D9'1234'5678'9ABCULL));
  // The link goes to the point's own track.
  if (point)
    PrjDB_C::AddVPAtWayPoint(prj, u"", nullptr, point->GetLine(), poi, point);
  return poi;
}

std::string CanonicalDump(const std::filesystem::path& file)
{
  const zvtest::RunResult_S r =
    zvtest::RunCaptured({"python3", zvtest::TestDataPath("app/tracks/canonical_dump.py").string(), file.string()});
  // A failed script yields "dump failed: " plus its stderr, so a comparison shows the error rather
  // than empty text.
  return r.exitCode == 0 ? r.out : "dump failed: " + r.err;
}

void ResetUndo()
{
  ClearUndoStacks();
  IdMapClear();
}

} // namespace tracktest
