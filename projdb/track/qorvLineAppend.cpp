// qorvLineAppend.cpp: appending a run of points with their GPS log records to the end of
// a track in one go. Project database layer (track model); the logger's log-to-tracks
// feeds it a download's points. The result equals CreateWayPointInLineWithLog once per
// point, but each row is written once: the records are made first, so every point's row
// already carries its log id and its next id; the rows go several to a statement and
// land together in a savepoint.
#include "projdb/track/qorvLine_C.h"

#include <vector>

#include "projdb/PrjDB_C.h"
#include "projdb/qorvDBStore_C.h"
#include "projdb/qorvDB_C.h"
#include "projdb/qorvMap_C.h"
#include "projdb/qorvObjAlloc_C.h"
#include "projdb/track/LineSegment_S.h"
#include "projdb/track/TrackWalk.h"
#include "projdb/track/qorvWayPoint_C.h"

namespace
{

struct i_Made_S {
  qorvObject_C* rec = nullptr;
  bool reused = false;
};

// One point's two records and the input index they belong to.
struct i_Point_S {
  i_Made_S log;
  i_Made_S wp;
  std::size_t index = 0;
};

// The line ends the way appending expects: the last point ends the chain and closes the
// last segment (or the line is empty and has no segment). Then adding a point to the
// segments never walks the chain, so the points can be linked after their rows exist.
bool i_EndsCleanly(const qorvLine_C* line, const qorvDB_C* db)
{
  const LineSegment_S* list = line->GetSegList();
  if (line->GetFirstWPId() == 0 && line->GetLastWPId() == 0)
    return !list || !list->m_firstChild;
  const qorvWayPoint_C* last = line->GetLastWayPoint();
  if (!last || trackwalk::Next(db, last))
    return false;
  const LineSegment_S* seg = last->GetSegment();
  return list && seg && seg->m_parent == list && seg == list->m_lastChild && seg->m_last == last;
}

// Takes back what i_Make issued, newest first, so that ids and free chains are as before.
void i_Unmake(qorvDB_C* db, std::vector<i_Point_S>& made)
{
  qorvDBStore_C* store = db->GetStore();
  auto undo = [&](i_Made_S& m) {
    if (!m.rec)
      return;
    if (m.reused) {
      db->DeleteObject(m.rec, true);
    } else {
      const uint8_t typeId = m.rec->GetTypeId();
      store->AllocatorOf(typeId)->Unissue(m.rec);
      store->WriteSummaryRow(typeId);
    }
    m.rec = nullptr;
  };
  for (auto it = made.rbegin(); it != made.rend(); ++it) {
    undo(it->wp);
    undo(it->log);
  }
  made.clear();
}

bool i_New(qorvDB_C* db, uint8_t typeId, i_Made_S& out)
{
  out.rec = db->NewRecord(typeId, out.reused);
  return out.rec != nullptr;
}

// The records of every point, filled as the creators fill them, with the log ids and the
// next ids already in place. False (nothing left) when the ids run out.
bool i_Make(qorvDB_C* db, const qorvLine_C* line, const TrackPointIn_S* points, const std::vector<std::size_t>& take,
            const qorvMap_C* map, std::vector<i_Point_S>& made)
{
  made.reserve(take.size());
  for (const std::size_t i : take) {
    const TrackPointIn_S& in = points[i];
    i_Point_S& m = made.emplace_back();
    m.index = i;
    if (!i_New(db, kTypeGPSLog, m.log) || !i_New(db, kTypeWayPoint, m.wp)) {
      i_Unmake(db, made);
      return false;
    }
    m.log.rec->SetTimeWords0And1(in.m_time, false);
    m.log.rec->SetDouble(3, in.m_speed, false);
    qorvObject_C* wp = m.wp.rec;
    wp->SetWord(qorvWayPoint_C::kWLine, static_cast<int32_t>(line->GetId()), false);
    wp->SetWords4And5(in.m_pixel.m_x, in.m_pixel.m_y, false);
    wp->SetDouble(qorvWayPoint_C::kWLon, in.m_coord.m_lon, false);
    wp->SetDouble(qorvWayPoint_C::kWLat, in.m_coord.m_lat, false);
    wp->SetDouble(qorvWayPoint_C::kWAlt, in.m_coord.m_alt, false);
    wp->SetWord(qorvWayPoint_C::kWMap, map ? static_cast<int32_t>(map->GetId()) : 0, false);
    wp->SetWord(qorvWayPoint_C::kWGPSLog, static_cast<int32_t>(m.log.rec->GetId()), false);
    wp->SetWord(qorvWayPoint_C::kWOrder, 0, false);
    if (made.size() >= 2)
      made[made.size() - 2].wp.rec->SetWord(qorvWayPoint_C::kWNext, static_cast<int32_t>(wp->GetId()), false);
  }
  return true;
}

// The rows of one kind of record, in the order they were made: reused ids update their
// row, new ids are inserted several to a statement.
bool i_WriteRows(qorvDB_C* db, const std::vector<i_Point_S>& made, i_Made_S i_Point_S::*which)
{
  std::vector<qorvObject_C*> fresh;
  fresh.reserve(made.size());
  for (const i_Point_S& m : made) {
    const i_Made_S& r = m.*which;
    if (!r.reused)
      fresh.push_back(r.rec);
    else if (!db->SaveObject(r.rec))
      return false;
  }
  return db->GetStore()->InsertObjects(fresh.data(), fresh.size());
}

// Writes the new rows, the old last point's next id and the line's point ids as one
// group. On failure the old last point and the line get their ids back in memory.
bool i_WriteRun(qorvDB_C* db, qorvLine_C* line, qorvWayPoint_C* pred, const std::vector<i_Point_S>& made)
{
  qorvDBStore_C* store = db->GetStore();
  if (!store->BeginSavepoint())
    return false;
  // Logs first: a point's row names its log.
  bool ok = i_WriteRows(db, made, &i_Point_S::log) && i_WriteRows(db, made, &i_Point_S::wp);
  const auto firstId = static_cast<int32_t>(made.front().wp.rec->GetId());
  const auto lastId = static_cast<int32_t>(made.back().wp.rec->GetId());
  const int32_t oldFirst = line->GetWord(qorvLine_C::kWFirstWP);
  const int32_t oldLast = line->GetWord(qorvLine_C::kWLastWP);
  const int32_t oldNext = pred ? pred->GetWord(qorvWayPoint_C::kWNext) : 0;
  if (ok && pred) {
    pred->SetWord(qorvWayPoint_C::kWNext, firstId, false);
    ok = db->SaveObject(pred);
  }
  if (ok) {
    bool changed = pred ? false : line->SetWord(qorvLine_C::kWFirstWP, firstId, false);
    changed = line->SetWord(qorvLine_C::kWLastWP, lastId, false) || changed;
    ok = !changed || db->SaveObject(line);
  }
  if (store->EndSavepoint(ok))
    return true;
  if (pred)
    pred->SetWord(qorvWayPoint_C::kWNext, oldNext, false);
  line->SetWord(qorvLine_C::kWFirstWP, oldFirst, false);
  line->SetWord(qorvLine_C::kWLastWP, oldLast, false);
  return false;
}

// The in-memory side of each point, in the order the one-by-one path takes it.
void i_Index(qorvLine_C* line, qorvWayPoint_C* pred, const std::vector<i_Point_S>& made, qorvWayPoint_C** out)
{
  for (const i_Point_S& m : made) {
    auto* p = m.wp.rec->As<qorvWayPoint_C>();
    p->SetLevel(0);
    p->SetSegment(nullptr);
    line->AddToSegments(p, pred);
    out[m.index] = p;
    pred = p;
  }
}

// Lines whose end is out of order take the points the one-by-one way.
bool i_OneByOne(PrjDB_C* prj, qorvLine_C* line, const TrackPointIn_S* points, const std::vector<std::size_t>& take,
                qorvMap_C* map, qorvWayPoint_C** out)
{
  for (const std::size_t i : take) {
    const TrackPointIn_S& in = points[i];
    qorvWayPoint_C* p =
        CreateWayPointInLineWithLog(prj, line, in.m_pixel, in.m_coord, map, nullptr, in.m_time, in.m_speed);
    out[i] = p;
    if (!p || p->GetGPSLogId() == 0)
      return false;
  }
  return true;
}

bool g_rowRuns = true;

// The fields a new point gets from NewWayPoint, with its order 0.
void i_FillPoint(qorvObject_C* wp, const qorvLine_C* line, const IntPoint_S& pixel, const GeoPoint_S& coord,
                 const qorvMap_C* map, const qorvObject_C* next, const qorvObject_C* log)
{
  auto id = [](const qorvObject_C* o) { return o ? static_cast<int32_t>(o->GetId()) : 0; };
  wp->SetWord(qorvWayPoint_C::kWLine, id(line), false);
  wp->SetWords4And5(pixel.m_x, pixel.m_y, false);
  wp->SetDouble(qorvWayPoint_C::kWLon, coord.m_lon, false);
  wp->SetDouble(qorvWayPoint_C::kWLat, coord.m_lat, false);
  wp->SetDouble(qorvWayPoint_C::kWAlt, coord.m_alt, false);
  wp->SetWord(qorvWayPoint_C::kWMap, id(map), false);
  wp->SetWord(qorvWayPoint_C::kWNext, id(next), false);
  wp->SetWord(qorvWayPoint_C::kWGPSLog, id(log), false);
  wp->SetWord(qorvWayPoint_C::kWOrder, 0, false);
}

// Rows of records made in memory: new ids inserted, reused ids updated, several rows to
// a statement each.
bool i_WriteMade(qorvDB_C* db, const std::vector<i_Made_S>& made)
{
  std::vector<qorvObject_C*> fresh, reused;
  for (const i_Made_S& m : made)
    (m.reused ? reused : fresh).push_back(m.rec);
  qorvDBStore_C* store = db->GetStore();
  return store->UpdateObjects(reused.data(), reused.size()) && store->InsertObjects(fresh.data(), fresh.size());
}

void i_InsertOneByOne(PrjDB_C* prj, qorvLine_C* line, qorvWayPoint_C* pred, const TrackPointAt_S* points,
                      std::size_t count, qorvWayPoint_C** out)
{
  for (std::size_t i = 0; i < count; ++i) {
    const TrackPointAt_S& in = points[i];
    qorvWayPoint_C* p =
        in.m_hasLog ? CreateWayPointInLineWithLog(prj, line, in.m_pixel, in.m_coord, in.m_map, pred, in.m_time, in.m_speed)
                    : CreateWayPointInLine(prj, line, in.m_pixel, in.m_coord, in.m_map, pred);
    out[i] = p;
    // The first point without pred goes after the line's last point; the next after it.
    if (p)
      pred = p;
  }
}

} // namespace

void SetTrackRowRuns(bool on)
{
  g_rowRuns = on;
}

bool GetTrackRowRuns()
{
  return g_rowRuns;
}

void InsertWayPointsAfter(PrjDB_C* prj, qorvLine_C* line, qorvWayPoint_C* pred, const TrackPointAt_S* points,
                          std::size_t count, qorvWayPoint_C** out)
{
  qorvDB_C* db = prj ? prj->GetDB() : nullptr;
  if (!db || !line || count == 0 || !points || !out)
    return;
  for (std::size_t i = 0; i < count; ++i)
    out[i] = nullptr;
  if (line->IsDeleted() || line->IsGroup() || (pred && pred->GetLineId() != line->GetId()))
    return;
  if (!g_rowRuns || !pred || ObjGetOwnerDb(line) != db || ObjGetOwnerDb(pred) != db) {
    i_InsertOneByOne(prj, line, pred, points, count, out);
    return;
  }
  // The model changes as CreateWayPointInLine(WithLog) changes it, point after point;
  // the rows follow, each written once.
  qorvWayPoint_C* const first = pred;
  std::vector<i_Made_S> wps, logs;
  bool lineChanged = false;
  for (std::size_t i = 0; i < count; ++i) {
    const TrackPointAt_S& in = points[i];
    if (!in.m_map && !in.m_coord.IsValid())
      continue;
    const qorvMap_C* map = in.m_map ? in.m_map : prj->GetGlobalMap();
    qorvWayPoint_C* succ = trackwalk::Next(db, pred);
    i_Made_S wp;
    if (!i_New(db, kTypeWayPoint, wp))
      continue;
    i_FillPoint(wp.rec, line, in.m_pixel, in.m_coord, map, succ, nullptr);
    wps.push_back(wp);
    auto* p = wp.rec->As<qorvWayPoint_C>();
    p->SetLevel(0);
    p->SetSegment(nullptr);
    pred->SetWord(qorvWayPoint_C::kWNext, static_cast<int32_t>(p->GetId()), false);
    if (!succ)
      lineChanged = line->SetWord(qorvLine_C::kWLastWP, static_cast<int32_t>(p->GetId()), false) || lineChanged;
    line->AddToSegments(p, pred);
    i_Made_S log;
    if (in.m_hasLog && i_New(db, kTypeGPSLog, log)) {
      log.rec->SetTimeWords0And1(in.m_time, false);
      log.rec->SetDouble(3, in.m_speed, false);
      p->SetWord(qorvWayPoint_C::kWGPSLog, static_cast<int32_t>(log.rec->GetId()), false);
      logs.push_back(log);
    }
    out[i] = p;
    pred = p;
  }
  i_WriteMade(db, logs);
  i_WriteMade(db, wps);
  // The first predecessor's row: its next id changed (the later ones are new rows).
  if (!wps.empty())
    db->SaveObject(first);
  if (lineChanged)
    db->SaveObject(line);
}

bool AppendWayPointsWithLog(PrjDB_C* prj, qorvLine_C* line, const TrackPointIn_S* points, std::size_t count,
                            qorvMap_C* map, qorvWayPoint_C** out)
{
  qorvDB_C* db = prj ? prj->GetDB() : nullptr;
  if (!db || !line || ObjGetOwnerDb(line) != db || line->IsDeleted() || line->IsGroup() ||
      (count > 0 && (!points || !out)))
    return false;
  std::vector<std::size_t> take;
  take.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    out[i] = nullptr;
    if (map || points[i].m_coord.IsValid())
      take.push_back(i);
  }
  if (take.empty())
    return true;
  if (!i_EndsCleanly(line, db))
    return i_OneByOne(prj, line, points, take, map, out);
  qorvMap_C* onMap = map ? map : prj->GetGlobalMap();
  qorvWayPoint_C* pred = line->GetLastWayPoint();
  std::vector<i_Point_S> made;
  if (!i_Make(db, line, points, take, onMap, made))
    return false;
  if (!i_WriteRun(db, line, pred, made)) {
    i_Unmake(db, made);
    return false;
  }
  i_Index(line, pred, made, out);
  return true;
}
