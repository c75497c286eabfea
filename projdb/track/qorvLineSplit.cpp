// qorvLineSplit.cpp: splitting a track after one of its points into two tracks, and
// merging tracks into one (sorted by start time, or in the order given). Project database
// layer (track model); the track commands and their undo records call them. Points and
// their GPS log records are moved, never copied, so anything that names a point by its
// id still finds it; line links follow their points.
#include "projdb/track/qorvLine_C.h"

#include <unordered_set>
#include <vector>

#include "base/zqSys/zqPtrList_C.h"
#include "projdb/PrjDB_C.h"
#include "projdb/qorvDBStore_C.h"
#include "projdb/qorvDB_C.h"
#include "projdb/qorvVP_C.h"
#include "projdb/qorvVStyle_C.h"
#include "projdb/track/TrackWalk.h"
#include "projdb/track/qorvWayPoint_C.h"

namespace
{

// The line's points first to last, bounded by the live point count (a looping chain
// in a damaged file ends the walk).
std::vector<qorvWayPoint_C*> i_Points(qorvLine_C* line, qorvDB_C* db)
{
  std::vector<qorvWayPoint_C*> pts;
  const uint32_t limit = db->CountObjects(kTypeWayPoint, true);
  for (qorvWayPoint_C* p = line->GetFirstWayPoint(); p && pts.size() < limit; p = trackwalk::Next(db, p)) {
    pts.push_back(p);
    if (p->GetId() == line->GetLastWPId())
      break;
  }
  return pts;
}

// The line's link chain from fStartID, bounded the same way.
std::vector<qorvVP_C*> i_Chain(qorvLine_C* line, qorvDB_C* db)
{
  std::vector<qorvVP_C*> vps;
  const uint32_t limit = db->CountObjects(kTypeVP, true);
  for (qorvVP_C* vp = line->GetFirstVP(); vp && vps.size() < limit; vp = vp->GetNextVP()) {
    vps.push_back(vp);
    if (vp->GetId() == line->GetEndVPId())
      break;
  }
  return vps;
}

int32_t i_Id(const qorvObject_C* o)
{
  return o ? static_cast<int32_t>(o->GetId()) : 0;
}

// Moves the points to the line: each point's line id, written as one column over runs of
// consecutive ids (the rest of each row is current), or row by row when runs are off.
void i_SetLineOfPoints(qorvDB_C* db, const std::vector<qorvWayPoint_C*>& pts, const qorvLine_C* line)
{
  const bool runs = GetTrackRowRuns();
  std::vector<qorvObject_C*> changed;
  changed.reserve(runs ? pts.size() : 0);
  for (qorvWayPoint_C* p : pts) {
    if (p->SetWord(qorvWayPoint_C::kWLine, i_Id(line), !runs) && runs)
      changed.push_back(p);
  }
  if (!changed.empty())
    db->GetStore()->UpdateIntColumn(changed.data(), changed.size(), qorvWayPoint_C::kWLine);
}

// True when the link sits on a point of the line.
bool i_OnPointOf(const qorvDB_C* db, const qorvVP_C* vp, const qorvLine_C* line)
{
  const qorvWayPoint_C* p = trackwalk::Point(db, vp->GetWayPointId());
  return p && p->GetLineId() == line->GetId();
}

// Links the links in order as the line's chain (each written back), start and end set.
void i_SetChain(qorvLine_C* line, const std::vector<qorvVP_C*>& vps)
{
  for (std::size_t i = 0; i < vps.size(); ++i) {
    vps[i]->SetWord(qorvVP_C::kWLine, i_Id(line), false);
    vps[i]->SetWord(qorvVP_C::kWNext, i + 1 < vps.size() ? i_Id(vps[i + 1]) : 0, false);
    ObjSaveToDb(vps[i]);
  }
  line->SetWord(qorvLine_C::kWStartVP, vps.empty() ? 0 : i_Id(vps.front()), false);
  line->SetWord(qorvLine_C::kWEndVP, vps.empty() ? 0 : i_Id(vps.back()), false);
}

void i_CopyStyle(PrjDB_C* prj, qorvLine_C* from, qorvLine_C* to)
{
  qorvVStyle_C* old = FindObjectVStyle(prj, from);
  if (!old)
    return;
  qorvVStyle_C* style = CreateObjectVStyle(prj, to);
  if (!style)
    return;
  int r = 0, g = 0, b = 0, a = 0;
  if (old->GetIconName() && *old->GetIconName())
    style->SetIconName(old->GetIconName());
  old->GetFColor(r, g, b, a);
  style->SetFColor(r, g, b, 255);
  old->GetBColor(r, g, b, a);
  style->SetBColor(r, g, b, 255);
  style->SetWidth(old->GetWidth());
  style->SetHeight(old->GetHeight());
  style->SetPattern(old->GetPattern());
  if (old->GetPatternName() && *old->GetPatternName())
    style->SetPatternName(old->GetPatternName());
  style->SetFontSize(old->GetFontSize());
  if (old->GetFontName() && *old->GetFontName())
    style->SetFontName(old->GetFontName());
}

void i_Regrade(qorvLine_C* line)
{
  line->RebuildSegments();
  line->ComputeWayPointLevels();
}

// Appends the points and links of from to target; from is left without points and links.
void i_Append(qorvLine_C* target, qorvLine_C* from, qorvDB_C* db)
{
  const std::vector<qorvWayPoint_C*> pts = i_Points(from, db);
  from->FreeSegments();
  if (pts.empty())
    return;
  if (qorvWayPoint_C* last = target->GetLastWayPoint())
    last->SetWord(qorvWayPoint_C::kWNext, i_Id(pts.front()), true);
  else
    target->SetWord(qorvLine_C::kWFirstWP, i_Id(pts.front()), false);
  i_SetLineOfPoints(db, pts, target);
  // The last moved point ends the chain, whatever its stored next id said.
  pts.back()->SetWord(qorvWayPoint_C::kWNext, 0, true);
  target->SetWord(qorvLine_C::kWLastWP, i_Id(pts.back()), false);
  std::vector<qorvVP_C*> chain = i_Chain(target, db);
  for (qorvVP_C* vp : i_Chain(from, db))
    chain.push_back(vp);
  i_SetChain(target, chain);
  from->SetWord(qorvLine_C::kWFirstWP, 0, false);
  from->SetWord(qorvLine_C::kWLastWP, 0, false);
  from->SetWord(qorvLine_C::kWStartVP, 0, false);
  from->SetWord(qorvLine_C::kWEndVP, 0, false);
  ObjSaveToDb(from);
  ObjSaveToDb(target);
}

} // namespace

bool SplitLineAtWayPoint(qorvWayPoint_C* wayPoint, qorvLine_C** outNewLine)
{
  if (outNewLine)
    *outNewLine = nullptr;
  qorvDB_C* db = wayPoint ? ObjGetOwnerDb(wayPoint) : nullptr;
  qorvLine_C* line = db && !wayPoint->IsDeleted() ? wayPoint->GetLine() : nullptr;
  PrjDB_C* prj = line ? ObjGetPrjDB(line) : nullptr;
  if (!prj || line->GetLastWPId() == wayPoint->GetId() || !trackwalk::Next(db, wayPoint))
    return false;
  line->FreeSegments();
  std::u16string name = line->GetName() ? line->GetName() : u"";
  name += u"-2";
  qorvLine_C* added = CreateLineObject(prj, name.c_str(), line->GetTypeObject(), line->GetMap(), nullptr);
  if (!added) {
    line->RebuildSegments();
    return false;
  }
  i_CopyStyle(prj, line, added);
  std::vector<qorvWayPoint_C*> pts = i_Points(line, db);
  std::size_t at = 0;
  while (at < pts.size() && pts[at] != wayPoint)
    ++at;
  const std::vector<qorvWayPoint_C*> moved(pts.begin() + static_cast<std::ptrdiff_t>(at) + 1, pts.end());
  i_SetLineOfPoints(db, moved, added);
  added->SetWord(qorvLine_C::kWFirstWP, i_Id(moved.front()), false);
  added->SetWord(qorvLine_C::kWLastWP, i_Id(moved.back()), false);
  zqTime_S time;
  double speed = 0.0;
  if (moved.front()->GetGPSLogData(time, speed))
    added->SetStartTime(time);
  std::vector<qorvVP_C*> keep, give;
  for (qorvVP_C* vp : i_Chain(line, db))
    (i_OnPointOf(db, vp, added) ? give : keep).push_back(vp);
  i_SetChain(line, keep);
  i_SetChain(added, give);
  wayPoint->SetWord(qorvWayPoint_C::kWNext, 0, true);
  line->SetWord(qorvLine_C::kWLastWP, i_Id(wayPoint), false);
  ObjSaveToDb(line);
  ObjSaveToDb(added);
  i_Regrade(line);
  i_Regrade(added);
  if (outNewLine)
    *outNewLine = added;
  return true;
}

qorvLine_C* JoinLinesInOrder(zqPtrList_C& lines)
{
  // A line named twice would be appended to itself; groups have no points to give.
  std::vector<qorvLine_C*> order;
  std::unordered_set<qorvLine_C*> seen;
  for (void* v : lines) {
    auto* line = static_cast<qorvLine_C*>(v);
    if (line && !line->IsDeleted() && !line->IsGroup() && ObjGetPrjDB(line) && seen.insert(line).second)
      order.push_back(line);
  }
  lines.RemoveAll();
  if (order.empty())
    return nullptr;
  qorvLine_C* target = order.front();
  if (order.size() > 1) {
    qorvDB_C* db = ObjGetOwnerDb(target);
    target->FreeSegments();
    for (std::size_t i = 1; i < order.size(); ++i) {
      i_Append(target, order[i], db);
      DeleteMergedLine(order[i]);
    }
    i_Regrade(target);
  }
  lines.AddTail(target);
  return target;
}

qorvLine_C* MergeLines(zqPtrList_C& lines)
{
  SortLinesByStartTime(lines);
  return JoinLinesInOrder(lines);
}
