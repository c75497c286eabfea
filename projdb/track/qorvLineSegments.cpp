// qorvLineSegments.cpp: building a track's segment list and keeping it in step with the
// point chain while points are inserted and deleted. Project database layer (track
// model). Segments never exceed 512 points: a full segment is split in the middle before
// a point goes into it (or, at the track's end, a new segment starts at the last point).
#include "projdb/track/qorvLine_C.h"

#include "base/zqSys/zqPtrList_C.h"
#include "projdb/PrjDB_C.h"
#include "projdb/qorvDB_C.h"
#include "projdb/qorvFile_C.h"
#include "projdb/qorvMap_C.h"
#include "projdb/qorvModelFind.h"
#include "projdb/qorvVP_C.h"
#include "projdb/track/LineSegment_S.h"
#include "projdb/track/TrackWalk.h"
#include "projdb/track/qorvWayPoint_C.h"

namespace
{

// Returns null when there is no project or the allocation fails, so each caller checks the result
// before linking the segment into a list.
LineSegment_S* i_NewSegment(PrjDB_C* prj)
{
  LineSegment_S* seg = prj ? prj->AllocSegment() : nullptr;
  if (seg)
    seg->Init(0, LineSegment_S::kKindSegment);
  return seg;
}

// The point after p, passing over skip (a point already in the chain but not yet in the
// segments).
qorvWayPoint_C* i_NextSkipping(const qorvDB_C* db, const qorvWayPoint_C* p, const qorvWayPoint_C* skip)
{
  // Only the point directly after p is passed over. i_SplitSegment counts steps with this because
  // the new point is already linked into the chain but not yet counted in any segment's
  // m_pointCount.
  qorvWayPoint_C* n = trackwalk::Next(db, p);
  return n && n == skip ? trackwalk::Next(db, n) : n;
}

} // namespace

LineSegment_S* qorvLine_C::GetSegList() const
{
  // With no memo yet, the project's points are loaded first, which builds the list; the memo can
  // still be null afterwards, and callers must allow for that.
  if (!GetMemo()) {
    // A track the open found: its list is built once its points are read.
    if (PrjDB_C* prj = ObjGetPrjDB(this))
      prj->LoadPoints();
  }
  return static_cast<LineSegment_S*>(GetMemo());
}

LineSegment_S* qorvLine_C::i_EnsureList()
{
  if (LineSegment_S* list = GetSegList())
    return list;
  // Reached only when loading the points built no list: a container is made, appended to the
  // project's line list and stored as this line's memo.
  PrjDB_C* prj = ObjGetPrjDB(this);
  LineSegment_S* list = prj ? prj->AllocSegment() : nullptr;
  if (!list)
    return nullptr;
  list->Init(1, LineSegment_S::kKindContainer);
  prj->AppendLineList(list);
  SetSegList(list);
  return list;
}

void qorvLine_C::FreeSegments()
{
  LineSegment_S* list = GetSegList();
  PrjDB_C* prj = ObjGetPrjDB(this);
  if (!list || !prj)
    return;
  const qorvDB_C* db = ObjGetOwnerDb(this);
  // The box state is read before the children are freed, so ancestors are invalidated only when
  // the line actually contributed a box.
  const bool hadBox = list->HasGeoBox();
  for (LineSegment_S* s = list->m_firstChild; s;) {
    LineSegment_S* next = s->m_next;
    qorvWayPoint_C* p = s->m_first;
    // The walk takes at most m_pointCount + 1 steps, so a chain that never reaches m_last cannot
    // loop forever. A point's link is cleared only when it names this segment; a joint may name
    // the neighbouring segment.
    for (int32_t i = 0; p && i <= s->m_pointCount; ++i) {
      if (p->GetSegment() == s)
        p->SetSegment(nullptr);
      if (p == s->m_last)
        break;
      p = trackwalk::Next(db, p);
    }
    prj->FreeSegment(s);
    s = next;
  }
  list->Clear();
  // An empty list has nothing to measure, so its box and length count as valid.
  list->m_boxValid = 1;
  list->m_lengthValid = 1;
  if (hadBox)
    list->InvalidateAncestors();
}

void qorvLine_C::RebuildSegments()
{
  LineSegment_S* list = i_EnsureList();
  PrjDB_C* prj = ObjGetPrjDB(this);
  if (!list || !prj)
    return;
  FreeSegments();
  const qorvDB_C* db = ObjGetOwnerDb(this);
  const uint32_t lastId = GetLastWPId();
  // The live waypoint count bounds the walk, so a looping chain still ends.
  const uint32_t limit = db->CountObjects(kTypeWayPoint, true);
  LineSegment_S* cur = nullptr;
  qorvWayPoint_C* prev = nullptr;
  qorvWayPoint_C* p = GetFirstWayPoint();
  for (uint32_t i = 0; p && i < limit; ++i) {
    if (!cur || cur->IsFull()) {
      LineSegment_S* seg = i_NewSegment(prj);
      if (!seg)
        return;
      list->InsertNode(seg, cur);
      // A new segment after a full one begins with the joint point.
      if (cur)
        seg->AppendWayPoint(prev, nullptr);
      cur = seg;
    }
    // A predecessor is passed only once the segment holds a point. For a segment that began with a
    // joint, p is linked to that joint.
    cur->AppendWayPoint(p, cur->m_pointCount > 0 ? prev : nullptr);
    // The walk stops at the line's stored last point even if the chain runs on past it.
    if (p->GetId() == lastId)
      break;
    prev = p;
    p = trackwalk::Next(db, p);
  }
}

bool qorvLine_C::RecomputeBounds()
{
  LineSegment_S* list = GetSegList();
  if (!list)
    return false;
  list->RebuildListBox();
  GeoBounds_S box;
  // The box is rebuilt first; the rectangle itself is discarded, and only whether one could be
  // produced is returned.
  return list->GetBoundsRect(box);
}

void qorvLine_C::i_SplitSegment(LineSegment_S* seg, const qorvWayPoint_C* skip)
{
  PrjDB_C* prj = ObjGetPrjDB(this);
  LineSegment_S* list = GetSegList();
  LineSegment_S* fresh = i_NewSegment(prj);
  if (!fresh || !list || seg->m_pointCount < 3)
    return;
  const qorvDB_C* db = ObjGetOwnerDb(this);
  // Worked example: with 512 points, splitIndex is 258. The old segment keeps points 0 to 258 (259
  // points), and the new one gets points 258 to 511 (254 points). The shared joint makes the total
  // 513.
  const int32_t splitIndex = seg->m_pointCount / 2 + 2;
  qorvWayPoint_C* split = seg->m_first;
  for (int32_t i = 0; split && i < splitIndex; ++i)
    split = i_NextSkipping(db, split, skip);
  // If the chain ends before the split point, the fresh segment is freed and seg is left
  // unchanged.
  if (!split) {
    prj->FreeSegment(fresh);
    return;
  }
  list->InsertNode(fresh, seg);
  // The split point ends the old segment and begins the new one (a joint).
  qorvWayPoint_C* oldLast = seg->m_last;
  qorvWayPoint_C* prev = nullptr;
  // Walks from the split point to the old last point, passing over skip, so the new point is not
  // copied into the new half.
  for (qorvWayPoint_C* q = split; q; q = i_NextSkipping(db, q, skip)) {
    fresh->AppendWayPoint(q, prev);
    if (q == oldLast)
      break;
    prev = q;
  }
  // The old last point stays the joint with the following segment, which it names.
  if (fresh->m_next && fresh->m_next->m_first == oldLast)
    oldLast->SetSegment(fresh->m_next);
  // The old segment is cut back to the split point only after the new half has been filled,
  // because that walk needs the old end.
  seg->m_last = split;
  seg->m_pointCount = splitIndex + 1;
  seg->m_lengthValid = 0;
  seg->RecomputeBoxes();
  seg->InvalidateAncestors();
}

void qorvLine_C::AddToSegments(qorvWayPoint_C* p, qorvWayPoint_C* pred)
{
  LineSegment_S* list = i_EnsureList();
  if (!list || !p)
    return;
  PrjDB_C* prj = ObjGetPrjDB(this);
  if (!list->m_firstChild) {
    LineSegment_S* seg = i_NewSegment(prj);
    if (!seg)
      return;
    list->InsertNode(seg, nullptr);
    seg->AppendWayPoint(p, nullptr);
    return;
  }
  if (!pred) {
    // The new point goes before the first segment's head. The split skips p because p is already
    // chained in front of the old first point.
    if (list->m_firstChild->IsFull())
      i_SplitSegment(list->m_firstChild, p);
    list->m_firstChild->AppendWayPoint(p, nullptr);
    return;
  }
  LineSegment_S* seg = pred->GetSegment();
  if (!seg || seg->m_parent != list) {
    // Rebuilding from the chain also indexes p, which is already linked, so nothing is left to
    // append afterwards.
    RebuildSegments();  // the predecessor was never indexed: start again from the chain
    return;
  }
  if (seg->IsFull()) {
    // This branch applies only when pred closes the last segment: the new segment starts at pred
    // as its joint, and the full segment is left alone.
    if (pred == seg->m_last && !seg->m_next) {
      LineSegment_S* fresh = i_NewSegment(prj);
      if (!fresh)
        return;
      list->InsertNode(fresh, seg);
      fresh->AppendWayPoint(pred, nullptr);
    } else {
      // Also for a point inserted inside the last segment: a new segment that began at
      // the predecessor would leave the points after it in two segments at once.
      i_SplitSegment(seg, p);
    }
    // The predecessor's segment is read again because the split may have moved pred into the new
    // half.
    seg = pred->GetSegment();
  }
  if (seg)
    seg->AppendWayPoint(p, pred);
}

bool qorvLine_C::RemoveFromSegments(qorvWayPoint_C* p)
{
  LineSegment_S* list = GetSegList();
  LineSegment_S* seg = p ? p->GetSegment() : nullptr;
  PrjDB_C* prj = ObjGetPrjDB(this);
  if (!list || !seg || seg->m_parent != list || !prj)
    return false;
  const qorvDB_C* db = ObjGetOwnerDb(this);
  // Removing a joint changes two segments. The previous segment either takes the point after p as
  // its new end, keeping its count (one point out, one in), or, at the end of the chain, steps
  // back one point and loses one from its count.
  if (seg->m_first == p && seg->m_prev) {
    // A joint: the previous segment now ends at the point after it.
    LineSegment_S* prev = seg->m_prev;
    const IntPoint_S xy = p->GetPosXY();
    // Removing p from the box reports whether p lay on the border; only then must the boxes above
    // be recomputed.
    const bool onBorder = prev->UpdateBoxes(xy.m_x, xy.m_y, p->GetLon(), p->GetLat(), false);
    if (qorvWayPoint_C* after = trackwalk::Next(db, p)) {
      prev->m_last = after;
      const IntPoint_S axy = after->GetPosXY();
      if (prev->UpdateBoxes(axy.m_x, axy.m_y, after->GetLon(), after->GetLat(), true))
        prev->InvalidateAncestors();
    } else {
      prev->m_last = prev->FindPrevWayPoint(p);
      --prev->m_pointCount;
    }
    if (onBorder)
      prev->InvalidateBoxUp();
    prev->m_lengthValid = 0;
    // A previous segment reduced to one point is dropped, and its first point is handed to seg.
    if (prev->m_pointCount <= 1) {
      if (prev->m_first && prev->m_first->GetSegment() == prev)
        prev->m_first->SetSegment(seg);
      list->RemoveNode(prev);
      prj->FreeSegment(prev);
    }
  }
  seg->RemoveWayPoint(p);
  if (seg->m_pointCount == 0) {
    list->RemoveNode(seg);
    prj->FreeSegment(seg);
  } else if (seg->m_pointCount == 1 && list->m_childCount >= 2) {
    // The remaining point is the joint of a neighbour: its link moves there.
    qorvWayPoint_C* q = seg->m_first;
    // The neighbour is the next segment if there is one, otherwise the previous one.
    LineSegment_S* other = seg->m_next ? seg->m_next : seg->m_prev;
    list->RemoveNode(seg);
    prj->FreeSegment(seg);
    if (q)
      q->SetSegment(other);
  }
  return true;
}

qorvWayPoint_C* CreateWayPointInLine(PrjDB_C* prj, qorvLine_C* line, const IntPoint_S& pixel,
                                     const GeoPoint_S& coord, qorvMap_C* map, qorvWayPoint_C* pred)
{
  qorvDB_C* db = prj ? prj->GetDB() : nullptr;
  if (!db || !line || line->IsDeleted() || line->IsGroup() || (!map && !coord.IsValid()))
    return nullptr;
  if (pred && pred->GetLineId() != line->GetId())
    return nullptr;
  if (!map)
    map = prj->GetGlobalMap();
  // With no predecessor given, the point is appended after the line's last point. On an empty line
  // both pred and succ stay null.
  if (!pred)
    pred = line->GetLastWayPoint();
  qorvWayPoint_C* succ = pred ? trackwalk::Next(db, pred) : nullptr;
  // The record is created already pointing at succ, and pred is relinked to it next. The point is
  // therefore in the chain before AddToSegments runs, which is why splits must skip it.
  qorvObject_C* rec = db->NewWayPoint(kTypeWayPoint, line, pixel, coord, map,
                                      succ, nullptr, 0);
  qorvWayPoint_C* p = rec ? rec->As<qorvWayPoint_C>() : nullptr;
  if (!p)
    return nullptr;
  p->SetLevel(0);
  p->SetSegment(nullptr);
  if (pred)
    pred->SetWord(qorvWayPoint_C::kWNext, static_cast<int32_t>(p->GetId()), true);
  // The first and last ids are written without saving; the line is saved once, and only if either
  // id changed.
  bool changed = pred ? false : line->SetWord(qorvLine_C::kWFirstWP, static_cast<int32_t>(p->GetId()), false);
  if (!succ)
    changed = line->SetWord(qorvLine_C::kWLastWP, static_cast<int32_t>(p->GetId()), false) || changed;
  if (changed)
    ObjSaveToDb(line);
  line->AddToSegments(p, pred);
  return p;
}

namespace
{

qorvWayPoint_C* i_AttachLog(qorvWayPoint_C* p, zqTime_S time, double speed)
{
  qorvDB_C* db = p ? ObjGetOwnerDb(p) : nullptr;
  qorvObject_C* log = db ? db->NewGPSLog(kTypeGPSLog, time, speed) : nullptr;
  // If no log record can be created, the point is still returned, just without a log.
  if (log)
    p->SetWord(qorvWayPoint_C::kWGPSLog, static_cast<int32_t>(log->GetId()), true);
  return p;
}

} // namespace

qorvWayPoint_C* CreateWayPointInLineWithLog(PrjDB_C* prj, qorvLine_C* line, const IntPoint_S& pixel,
                                            const GeoPoint_S& coord, qorvMap_C* map, qorvWayPoint_C* pred,
                                            zqTime_S time, double speed)
{
  return i_AttachLog(CreateWayPointInLine(prj, line, pixel, coord, map, pred), time, speed);
}

qorvWayPoint_C* qorvLine_C::AddWayPoint(PrjDB_C* prj, qorvLine_C* line, const IntPoint_S& pixel,
                                        const GeoPoint_S& coord, qorvMap_C* map)
{
  qorvDB_C* db = prj ? prj->GetDB() : nullptr;
  if (!db || !line || line->IsDeleted() || line->IsGroup() || (!map && !coord.IsValid()))
    return nullptr;
  qorvWayPoint_C* oldFirst = line->GetFirstWayPoint();
  // On an empty line, CreateWayPointInLine sets both the first and last ids. Otherwise only the
  // first id moves, and the old first point becomes the new point's next.
  if (!oldFirst)
    return CreateWayPointInLine(prj, line, pixel, coord, map, nullptr);
  if (!map)
    map = prj->GetGlobalMap();
  qorvObject_C* rec = db->NewWayPoint(kTypeWayPoint, line, pixel, coord, map,
                                      oldFirst, nullptr, 0);
  qorvWayPoint_C* p = rec ? rec->As<qorvWayPoint_C>() : nullptr;
  if (!p)
    return nullptr;
  p->SetLevel(0);
  p->SetSegment(nullptr);
  line->SetWord(kWFirstWP, static_cast<int32_t>(p->GetId()), true);
  line->AddToSegments(p, nullptr);
  return p;
}

qorvWayPoint_C* qorvLine_C::AddWayPointWithLog(PrjDB_C* prj, qorvLine_C* line, const IntPoint_S& pixel,
                                               const GeoPoint_S& coord, qorvMap_C* map, zqTime_S time, double speed)
{
  return i_AttachLog(AddWayPoint(prj, line, pixel, coord, map), time, speed);
}

void qorvLine_C::i_MoveVPsOff(qorvWayPoint_C* wayPoint, qorvWayPoint_C* target)
{
  qorvDB_C* db = ObjGetOwnerDb(this);
  zqPtrList_C vps;
  // Finds the links on this line that name the waypoint, then points them at target or deletes
  // them when there is no target.
  db->QueryVPs(vps, kTypeVP, GetId(), 0, wayPoint->GetId(), nullptr);
  for (void* v : vps) {
    auto* vp = static_cast<qorvVP_C*>(v);
    if (target)
      vp->SetWord(qorvVP_C::kWWayPoint, static_cast<int32_t>(target->GetId()), true);
    else
      vp->Delete();
  }
}

void qorvLine_C::DeleteWayPoint(qorvWayPoint_C* wayPoint)
{
  qorvDB_C* db = wayPoint ? ObjGetOwnerDb(wayPoint) : nullptr;
  if (!db || wayPoint->IsDeleted())
    return;
  if (qorvGPSLog_C* log = wayPoint->GetGPSLog())
    db->DeleteObject(log, false);
  wayPoint->SetWord(qorvWayPoint_C::kWGPSLog, 0, false);
  if (qorvLine_C* line = wayPoint->GetLine()) {
    // The point is removed from the segments before the chain is relinked, because
    // RemoveFromSegments walks forward from it to find the next point.
    qorvWayPoint_C* pred = wayPoint->FindPrevAtLevel(-1);
    qorvWayPoint_C* succ = wayPoint->GetNextWayPoint(-1);
    // Ids are reused: a link left on the deleted point would later name a stranger.
    line->i_MoveVPsOff(wayPoint, pred ? pred : succ);
    const bool indexed = line->RemoveFromSegments(wayPoint);
    const int32_t succId = succ ? static_cast<int32_t>(succ->GetId()) : 0;
    bool changed = false;
    if (pred) {
      pred->SetWord(qorvWayPoint_C::kWNext, succId, true);
    } else {
      changed = line->SetWord(kWFirstWP, succId, false);
      zqTime_S start, succTime;
      double speed = 0.0;
      // When the head point is removed, the track's start time moves to the next point's log time,
      // but only if the line has time properties.
      if (succ && succ->GetGPSLogData(succTime, speed) && GetTimeProperties(line, start))
        line->SetStartTime(succTime);
    }
    if (line->GetLastWPId() == wayPoint->GetId())
      changed = line->SetWord(kWLastWP, pred ? static_cast<int32_t>(pred->GetId()) : 0, false) || changed;
    if (changed)
      ObjSaveToDb(line);
    // This runs after the relinking, so the rebuild no longer walks through the deleted point.
    if (!indexed && line->GetSegList())
      line->RebuildSegments();
  }
  wayPoint->SetSegment(nullptr);
  db->DeleteObject(wayPoint, false);
}
