// qorvLineDelete.cpp: deleting a line with everything that hangs on it (also a line
// emptied by a merge), and the start-time order of lines. Project database layer (track model); the track commands, the track
// list, the log download and the importers delete lines, every writer that lists tracks
// by time sorts them. A deleted line leaves no property, value, link or point behind:
// ids are reused, and a new line under the same id must inherit nothing.
#include "projdb/track/qorvLine_C.h"

#include <algorithm>
#include <vector>

#include "base/zqSys/zqPtrList_C.h"
#include "projdb/PrjDB_C.h"
#include "projdb/qorvDBStore_C.h"
#include "projdb/qorvDB_C.h"
#include "projdb/qorvFile_C.h"
#include "projdb/qorvPOI_C.h"
#include "projdb/qorvVP_C.h"
#include "projdb/qorvVStyle_C.h"
#include "projdb/qorvValue_C.h"
#include "projdb/track/LineSegment_S.h"
#include "projdb/track/TrackWalk.h"
#include "projdb/track/qorvWayPoint_C.h"

namespace
{

// Lines hang on links of other lines; a file may make that a loop. Deep enough for any
// real nesting, shallow enough for the call stack.
constexpr int kMaxTreeDepth = 64;
int g_deleteDepth = 0;

void i_DeletePoints(qorvLine_C* line, qorvDB_C* db)
{
  std::vector<qorvWayPoint_C*> pts;
  const uint32_t limit = db->CountObjects(kTypeWayPoint, true);
  for (qorvWayPoint_C* p = line->GetFirstWayPoint(); p && pts.size() <= limit; p = trackwalk::Next(db, p)) {
    pts.push_back(p);
    if (p->GetId() == line->GetLastWPId())
      break;
  }
  for (qorvWayPoint_C* p : pts)
    DeleteWayPointObject(p, db);
}

// markExtent: the project extent is marked for recomputation (a merged line's points
// stay in the project, so only what RemoveNode decides is marked then).
void i_DropSegmentList(qorvLine_C* line, bool markExtent)
{
  LineSegment_S* list = line->GetSegList();
  PrjDB_C* prj = ObjGetPrjDB(line);
  if (!list || !prj)
    return;
  line->FreeSegments();
  if (list->m_parent)
    list->m_parent->RemoveNode(list);
  if (markExtent)
    prj->InvalidateExtent();
  prj->FreeSegment(list);
  line->SetSegList(nullptr);
}

// The line's style link and line links; the placemarks those links named, in link order.
std::vector<qorvPOI_C*> i_DropStyleAndLinks(qorvLine_C* line)
{
  if (qorvVStyle_C* style = FindObjectVStyle(ObjGetPrjDB(line), line))
    style->RemoveLinksTo(line);
  zqPtrList_C vps;
  line->ListVPs(vps);
  std::vector<qorvPOI_C*> pois;
  for (void* v : vps) {
    if (qorvPOI_C* poi = static_cast<qorvVP_C*>(v)->GetPOI(); poi && std::find(pois.begin(), pois.end(), poi) == pois.end())
      pois.push_back(poi);
  }
  for (void* v : vps) {
    auto* vp = static_cast<qorvVP_C*>(v);
    if (!vp->IsDeleted())
      vp->Delete();
  }
  return pois;
}

// Child lines, attribute values, start-time and other properties, the segment list and
// the line object itself.
void i_DropRest(qorvLine_C* line, qorvDB_C* db, bool markExtent)
{
  zqPtrList_C children;
  line->ListChildLines(children);
  for (void* c : children) {
    if (c != line)
      DeleteLineTree(static_cast<qorvLine_C*>(c), false);
  }
  line->DeleteRelatedObjects(nullptr);
  DeleteOwnedProperties(line);
  i_DropSegmentList(line, markExtent);
  db->DeleteObject(line, false);
}

// The points follow one another on one line, after a predecessor and before a successor
// that stay, and none is the line's last point: the run the batched delete handles.
bool i_IsInnerRun(qorvWayPoint_C* const* points, std::size_t count, const qorvDB_C* db, qorvWayPoint_C*& pred,
                  qorvWayPoint_C*& succ)
{
  const qorvLine_C* line = points[0] ? points[0]->GetLine() : nullptr;
  if (!line || !line->GetSegList() || points[0]->IsDeleted())
    return false;
  pred = points[0]->FindPrevAtLevel(-1);
  succ = trackwalk::Next(db, points[count - 1]);
  if (!pred || !succ || trackwalk::Next(db, pred) != points[0])
    return false;
  for (std::size_t i = 0; i < count; ++i) {
    if (!points[i] || points[i]->IsDeleted() || points[i]->GetId() == line->GetLastWPId() ||
        (i + 1 < count && trackwalk::Next(db, points[i]) != points[i + 1]))
      return false;
  }
  return true;
}

} // namespace

void qorvLine_C::DeleteWayPointRun(qorvWayPoint_C* const* points, std::size_t count)
{
  qorvDB_C* db = count > 0 && points && points[0] ? ObjGetOwnerDb(points[0]) : nullptr;
  qorvWayPoint_C* pred = nullptr;
  qorvWayPoint_C* succ = nullptr;
  if (!db || !GetTrackRowRuns() || !i_IsInnerRun(points, count, db, pred, succ)) {
    for (std::size_t i = 0; points && i < count; ++i)
      DeleteWayPoint(points[i]);
    return;
  }
  qorvLine_C* line = points[0]->GetLine();
  // The links on the run all end on the predecessor (each point's go to the point before
  // it, which is the predecessor once the points before it are gone).
  std::vector<uint32_t> ids;
  ids.reserve(count);
  for (std::size_t i = 0; i < count; ++i)
    ids.push_back(points[i]->GetId());
  std::sort(ids.begin(), ids.end());
  zqPtrList_C vps;
  db->QueryVPs(vps, kTypeVP, line->GetId(), 0, 0, nullptr);
  for (void* v : vps) {
    auto* vp = static_cast<qorvVP_C*>(v);
    if (std::binary_search(ids.begin(), ids.end(), vp->GetWayPointId()))
      vp->SetWord(qorvVP_C::kWWayPoint, static_cast<int32_t>(pred->GetId()), true);
  }
  // The model changes as DeleteWayPoint changes it, point after point; the rows follow.
  std::vector<qorvObject_C*> logs, gone;
  logs.reserve(count);
  gone.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    qorvWayPoint_C* p = points[i];
    if (qorvGPSLog_C* log = p->GetGPSLog()) {
      db->DeleteObject(log, true);
      logs.push_back(log);
    }
    p->SetWord(qorvWayPoint_C::kWGPSLog, 0, false);
    qorvWayPoint_C* next = trackwalk::Next(db, p);
    const bool indexed = line->RemoveFromSegments(p);
    pred->SetWord(qorvWayPoint_C::kWNext, next ? static_cast<int32_t>(next->GetId()) : 0, false);
    if (!indexed && line->GetSegList())
      line->RebuildSegments();
    p->SetSegment(nullptr);
    db->DeleteObject(p, true);
    gone.push_back(p);
  }
  qorvDBStore_C* store = db->GetStore();
  store->UpdateObjects(logs.data(), logs.size());
  store->UpdateObjects(gone.data(), gone.size());
  db->SaveObject(pred);
  if (!logs.empty())
    store->WriteSummaryRow(kTypeGPSLog);
  store->WriteSummaryRow(kTypeWayPoint);
}

void DeleteLineTree(qorvLine_C* line, bool deletePOIs)
{
  qorvDB_C* db = line ? ObjGetOwnerDb(line) : nullptr;
  if (!db || line->IsDeleted() || g_deleteDepth >= kMaxTreeDepth)
    return;
  ++g_deleteDepth;
  const std::vector<qorvPOI_C*> pois = i_DropStyleAndLinks(line);
  if (deletePOIs) {
    for (qorvPOI_C* poi : pois) {
      if (!poi->IsDeleted())
        DeletePOIWithLinks(poi);
    }
  }
  i_DeletePoints(line, db);
  i_DropRest(line, db, true);
  --g_deleteDepth;
}

void DeleteMergedLine(qorvLine_C* line)
{
  qorvDB_C* db = line ? ObjGetOwnerDb(line) : nullptr;
  if (!db || line->IsDeleted() || g_deleteDepth >= kMaxTreeDepth)
    return;
  ++g_deleteDepth;
  i_DropStyleAndLinks(line);
  i_DropRest(line, db, false);
  --g_deleteDepth;
}

int CompareLinesByStartTime(qorvLine_C* a, qorvLine_C* b)
{
  zqTime_S ta, tb;
  const bool hasA = a && a->GetStartTime(ta);
  const bool hasB = b && b->GetStartTime(tb);
  if (!hasA || !hasB)
    return hasA ? -1 : hasB ? 1 : 0;
  return ta < tb ? -1 : ta > tb ? 1 : 0;
}

void SortLinesByStartTime(zqPtrList_C& lines)
{
  if (lines.GetCount() < 2)
    return;
  // Each line's start time is read once (reading may refresh its properties).
  struct Keyed {
    qorvLine_C* line;
    bool has;
    zqTime_S time;
  };
  std::vector<Keyed> keyed;
  for (void* p : lines) {
    auto* line = static_cast<qorvLine_C*>(p);
    Keyed k{line, false, zqTime_S()};
    k.has = line && line->GetStartTime(k.time);
    keyed.push_back(k);
  }
  std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& x, const Keyed& y) {
    if (x.has != y.has)
      return x.has;
    return x.has && x.time < y.time;
  });
  lines.RemoveAll();
  for (const Keyed& k : keyed)
    lines.AddTail(k.line);
}
