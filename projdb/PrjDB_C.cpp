// PrjDB_C.cpp: the project data object: opening (GLOBAL map, every track's segments and
// detail levels), the extent, the list queries and the segment pool. Project database
// layer. The area queries are in PrjDBArea.cpp. The database is opened with waypoint
// records 8 bytes longer than their columns need: the point's link to its track segment.
#include "projdb/PrjDB_C.h"

#include <array>

#include "projdb/qorvDB_C.h"
#include "projdb/qorvMap_C.h"
#include "projdb/qorvModelFind.h"
#include "projdb/qorvPOI_C.h"
#include "projdb/qorvType_C.h"
#include "projdb/track/LineSegment_S.h"
#include "projdb/track/qorvLine_C.h"
#include "projdb/track/qorvWayPoint_C.h"

namespace
{

// Bytes after a waypoint's data words that hold its segment link.
constexpr uint32_t kWayPointSegmentLink = 8;

// Folds only A-Z; every other character must match exactly.
bool i_AsciiEqualNoCase(char16_t a, char16_t b)
{
  auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c; };
  return lower(a) == lower(b);
}

} // namespace

PrjDB_C::PrjDB_C(const char16_t* logText)
    : m_logText(logText), m_segPool(std::make_unique<zqFixedPool_C>(sizeof(LineSegment_S), 0))
{
}

PrjDB_C::~PrjDB_C()
{
  // The database is released before the pool, so the segment lists its tracks hold still point
  // into live pool memory while it is torn down.
  m_db.reset();
  m_segPool.reset();
}

bool PrjDB_C::Open(const char16_t* path)
{
  // A second Open on an open project is refused; after kFailed, Open may be called again.
  if (!path || m_state == kOpen)
    return false;
  int n = 0;
  // Copies at most 19 entries of the zero-terminated type table, so index n always has room in the
  // 20-entry m_types for the terminator written below. Waypoint records grow by the 8-byte segment
  // link.
  for (const PrjTypeSpec_S* t = GetProjectTypeTable(); t->m_typeId != 0 && n < 19; ++t, ++n) {
    m_types[n] = *t;
    if (t->m_typeId == kTypeWayPoint)
      m_types[n].m_recordSize += kWayPointSegmentLink;
  }
  m_types[n] = PrjTypeSpec_S{0, 0, 0, nullptr};
  m_db = std::make_unique<qorvDB_C>();
  // Passing this as owner lets ObjGetPrjDB find this object from any record. On failure the
  // database is dropped and the state becomes kFailed.
  if (!m_db->Open(m_types, path, this)) {
    m_db.reset();
    m_state = kFailed;
    return false;
  }
  m_state = kOpen;
  // Without a GLOBAL map the open is undone: the database is released and the state goes back to
  // kFailed.
  if (!i_FindOrMakeGlobalMap()) {
    m_db.reset();
    m_state = kFailed;
    return false;
  }
  // Whoever later triggers the deferred waypoint load, the segment lists are built as soon as the
  // rows arrive.
  m_db->SetDeferredLoadListener([this](uint8_t typeId) {
    if (typeId == kTypeWayPoint)
      i_BuildDeferredSegments();
  });
  if (m_db->HasDeferred(kTypeWayPoint)) {
    // The extent waits for the segment boxes: GetExtent computes it.
    i_NoteDeferredLines();
    m_globalMap->SetCalibrated(true, false);
    return true;
  }
  i_BuildAllSegments();
  i_ComputeExtent();
  return true;
}

bool PrjDB_C::Commit()
{
  return IsOpen() && m_db->Flush();
}

bool PrjDB_C::CommitChanges()
{
  return IsOpen() && m_db->CommitChanges();
}

bool PrjDB_C::i_FindOrMakeGlobalMap()
{
  zqPtrList_C maps;
  // Uses the selector ListMaps uses for globalOnly (2). The first global map found is kept, and a
  // GLOBAL map is created only when there is none.
  m_db->QueryMaps(maps, kTypeMap, 2, 0, nullptr, 0);
  if (!maps.IsEmpty()) {
    m_globalMap = static_cast<qorvMap_C*>(maps.GetHeadData());
    return true;
  }
  qorvObject_C* rec = m_db->NewMap(kTypeMap, u"GLOBAL", nullptr, nullptr, 1);
  m_globalMap = rec ? rec->As<qorvMap_C>() : nullptr;
  return m_globalMap != nullptr;
}

void PrjDB_C::i_BuildAllSegments()
{
  // Each track's list is inserted after the root's current last child, so the lists follow
  // FirstLive order.
  m_root = AllocSegment();
  if (!m_root)
    return;
  m_root->Init(1, LineSegment_S::kKindContainer);
  for (qorvObject_C* o = m_db->FirstLive(kTypeLine); o; o = m_db->NextLive(o))
    i_BuildLineSegments(o->As<qorvLine_C>(), m_root->m_lastChild);
}

void PrjDB_C::i_BuildLineSegments(qorvLine_C* line, LineSegment_S* after)
{
  // With no line or an exhausted pool nothing is built, and the line keeps no segment list.
  LineSegment_S* list = line ? AllocSegment() : nullptr;
  if (!list)
    return;
  list->Init(1, LineSegment_S::kKindContainer);
  m_root->InsertNode(list, after);
  // The list is attached before RebuildSegments fills it, and the detail levels need the rebuilt
  // segments.
  line->SetSegList(list);
  line->RebuildSegments();
  line->ComputeWayPointLevels();
}

void PrjDB_C::i_NoteDeferredLines()
{
  m_root = AllocSegment();
  if (!m_root)
    return;
  m_root->Init(1, LineSegment_S::kKindContainer);
  // The root starts without a valid box, so GetExtent computes the extent once the points are in.
  m_root->m_boxValid = 0;
  // The reuse count tells a track apart from a later one that got the same record after a delete.
  for (qorvObject_C* o = m_db->FirstLive(kTypeLine); o; o = m_db->NextLive(o))
    m_deferredLines.emplace_back(o->As<qorvLine_C>(), o->GetReuseCount());
}

// The lists go in front of those of tracks made since the open, in id order: the root
// holds them as an open that read every point would have.
void PrjDB_C::i_BuildDeferredSegments()
{
  std::vector<std::pair<qorvLine_C*, uint32_t>> lines;
  // The member is emptied first, so a second call, or one made while building, finds nothing left
  // to do.
  lines.swap(m_deferredLines);
  LineSegment_S* after = nullptr;
  for (const auto& [line, reuse] : lines) {
    // A track deleted since the open (its id perhaps taken again) has no list to build.
    if (!line || line->IsDeleted() || line->GetReuseCount() != reuse || line->GetMemo())
      continue;
    i_BuildLineSegments(line, after);
    // The next list goes after the one just built; if this one was not built, it goes where this
    // one would have gone.
    after = line->GetMemo() ? static_cast<LineSegment_S*>(line->GetMemo()) : after;
  }
}

void PrjDB_C::LoadPoints()
{
  if (!IsOpen())
    return;
  if (m_db->HasDeferred(kTypeWayPoint))
    m_db->LoadDeferred(kTypeWayPoint);
  // Also when the rows could not be read: the tracks then show no points.
  if (!m_deferredLines.empty())
    i_BuildDeferredSegments();
}

LineSegment_S* PrjDB_C::GetRootSegment()
{
  LoadPoints();
  return m_root;
}

void PrjDB_C::AppendLineList(LineSegment_S* list)
{
  if (m_root && list)
    m_root->AppendNode(list);
}

void PrjDB_C::i_ComputeExtent()
{
  if (!m_globalMap || !m_root)
    return;
  // A scratch container used only for its box arithmetic.
  LineSegment_S box{};
  box.Init(1, LineSegment_S::kKindContainer);
  for (qorvObject_C* o = m_db->FirstLive(kTypeMap); o; o = m_db->NextLive(o)) {
    const auto* map = o->As<qorvMap_C>();
    if (!map || map->IsGlobal())
      continue;
    const GeoBounds_S r = map->GetGeoRect();
    // Each non-global map adds both corners, but only when its rectangle has an area.
    if (r.HasArea()) {
      box.UpdateGeoBox(r.m_min.m_lon, r.m_min.m_lat, true);
      box.UpdateGeoBox(r.m_max.m_lon, r.m_max.m_lat, true);
    }
  }
  for (qorvObject_C* o = m_db->FirstLive(kTypeLine); o; o = m_db->NextLive(o)) {
    auto* line = o->As<qorvLine_C>();
    if (line && line->HasBounds())
      box.GrowByBox(*line->GetSegList());
  }
  for (qorvObject_C* o = m_db->FirstLive(kTypePOI); o; o = m_db->NextLive(o)) {
    const auto* poi = o->As<qorvPOI_C>();
    // A placemark with either coordinate exactly 0, such as (12.5, 0.0), adds nothing to the
    // extent.
    if (poi && poi->GetLon() != 0.0 && poi->GetLat() != 0.0)
      box.UpdateGeoBox(poi->GetLon(), poi->GetLat(), true);
  }
  // The root now holds the extent and is marked valid until InvalidateExtent clears it.
  m_root->m_minLon = box.m_minLon;
  m_root->m_minLat = box.m_minLat;
  m_root->m_maxLon = box.m_maxLon;
  m_root->m_maxLat = box.m_maxLat;
  m_root->m_boxValid = 1;
  m_globalMap->SetCalibrated(true, false);
}

bool PrjDB_C::GetExtent(GeoBounds_S& out)
{
  // Reset first, so a false return or a project without a box leaves out empty.
  out = GeoBounds_S();
  if (!IsOpen() || !m_globalMap || !m_root)
    return false;
  if (!m_root->m_boxValid)
    i_ComputeExtent();
  // An empty project has no box; the call still returns true, with out empty.
  if (m_root->HasGeoBox())
    out.SetRect(m_root->m_minLon, m_root->m_minLat, m_root->m_maxLon, m_root->m_maxLat);
  return true;
}

void PrjDB_C::InvalidateExtent()
{
  if (m_root)
    m_root->m_boxValid = 0;
}

LineSegment_S* PrjDB_C::AllocSegment()
{
  return m_segPool ? static_cast<LineSegment_S*>(m_segPool->Alloc()) : nullptr;
}

void PrjDB_C::FreeSegment(LineSegment_S* segment)
{
  // The root is never returned to the pool.
  if (m_segPool && segment && segment != m_root)
    m_segPool->Free(segment);
}

qorvObject_C* PrjDB_C::FindObject(uint8_t typeId, uint32_t id) const
{
  return IsOpen() ? m_db->FindObject(typeId, id) : nullptr;
}

uint8_t PrjDB_C::GetObjectType(const qorvObject_C* object)
{
  return object ? object->GetTypeId() : 0;
}

int32_t PrjDB_C::ListTypes(zqPtrList_C& list, const qorvType_C* parent) const
{
  return IsOpen() ? m_db->ListByRelation(list, kTypeType, kTypeType, parent ? parent->GetId() : 0, 0, 0) : 0;
}

namespace
{

// Live objects of a type in id order that pass the test.
template <class Test>
int32_t i_ListLive(qorvDB_C* db, zqPtrList_C& list, uint8_t typeId, Test test)
{
  int32_t count = 0;
  for (qorvObject_C* o = db->FirstLive(typeId); o; o = db->NextLive(o)) {
    if (test(o)) {
      list.AddTail(o);
      ++count;
    }
  }
  return count;
}

} // namespace

int32_t PrjDB_C::ListTags(zqPtrList_C& list) const
{
  return IsOpen() ? i_ListLive(m_db.get(), list, kTypeTag, [](qorvObject_C*) { return true; }) : 0;
}

int32_t PrjDB_C::ListFiles(zqPtrList_C& list, uint8_t fileKind) const
{
  if (!IsOpen())
    return 0;
  // fileKind 0 keeps every file.
  return i_ListLive(m_db.get(), list, kTypeFile,
                    [fileKind](qorvObject_C* o) { return fileKind == 0 || o->GetByte(2, 0) == fileKind; });
}

int32_t PrjDB_C::ListVStyles(zqPtrList_C& list) const
{
  return IsOpen() ? i_ListLive(m_db.get(), list, kTypeVStyle, [](qorvObject_C*) { return true; }) : 0;
}

int32_t PrjDB_C::ListMaps(zqPtrList_C& list, const qorvMap_C* parent, bool calibratedOnly, bool globalOnly) const
{
  if (!IsOpen())
    return 0;
  return m_db->QueryMaps(list, kTypeMap, globalOnly ? 2 : 1, calibratedOnly ? 2 : 0, nullptr,
                         parent ? parent->GetId() : 0);
}

int32_t PrjDB_C::ListLines(zqPtrList_C& list, const char16_t* nameFilter, bool all) const
{
  return IsOpen() ? m_db->QueryLines(list, kTypeLine, 0, 0, !all, 0, nameFilter) : 0;
}

PrjDB_C* ObjGetPrjDB(const qorvObject_C* object)
{
  const qorvDB_C* db = ObjGetOwnerDb(object);
  return db ? db->GetOwner() : nullptr;
}

const double* GetZoomLevelTolerances(const PrjDB_C* /*prj*/)
{
  // Built once, on the first call. For example, i = 7 gives 0.00004 x 2^10 = 0.04096.
  static const auto table = [] {
    std::array<double, kZoomLevelCount> t{};
    for (int i = 0; i < kZoomLevelCount; ++i)
      t[i] = 0.00004 * static_cast<double>(1u << (17 - i));
    return t;
  }();
  return table.data();
}

bool NameMatchesFilter(const char16_t* name, const char16_t* filter)
{
  if (!filter)
    return true;
  if (!name)
    return false;
  // Tries the filter at each start position of the name. For example, "Ridge" with filter "DG"
  // fails at 'R' and 'i' and matches at "dg", returning true.
  for (const char16_t* start = name;; ++start) {
    const char16_t* n = start;
    const char16_t* f = filter;
    while (*f && *n && i_AsciiEqualNoCase(*n, *f)) {
      ++n;
      ++f;
    }
    // The filter ran out, so every one of its characters matched at this start.
    if (!*f)
      return true;
    // Checked after the match attempt, so an empty filter still matches an empty name.
    if (!*start)
      return false;
  }
}
