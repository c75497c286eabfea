// TrackCheck.cpp: the track model's invariant checker (see TrackCheck.h). Project
// database layer (track model). It reads only: nothing is recomputed in place, so a
// cache that is wrong is reported, never repaired.
#include "projdb/track/TrackCheck.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/zqSys/zqPtrList_C.h"
#include "projdb/PrjDB_C.h"
#include "projdb/qorvDBStore_C.h"
#include "projdb/qorvDB_C.h"
#include "projdb/qorvObjAlloc_C.h"
#include "projdb/qorvVP_C.h"
#include "projdb/track/LineSegment_S.h"
#include "projdb/track/TrackWalk.h"
#include "projdb/track/qorvLine_C.h"
#include "projdb/track/qorvWayPoint_C.h"

namespace
{

bool i_Fail(std::string& why, const std::string& text)
{
  // Returning false lets each check report and fail in one expression, such as return i_Fail(why,
  // ...).
  why = text;
  return false;
}

// The boxes of a run of points, built the way the segments build them.
LineSegment_S i_ExactBoxes(const std::vector<qorvWayPoint_C*>& pts, std::size_t from, std::size_t to)
{
  // The record is zero-filled and then set up as a segment, so the boxes are grown exactly as a
  // live segment grows them, over the inclusive range from..to.
  LineSegment_S box{};
  box.Init(0, LineSegment_S::kKindSegment);
  for (std::size_t i = from; i <= to; ++i) {
    const IntPoint_S xy = pts[i]->GetPosXY();
    box.UpdateBoxes(xy.m_x, xy.m_y, pts[i]->GetLon(), pts[i]->GetLat(), true);
  }
  return box;
}

bool i_SameBoxes(const LineSegment_S& a, const LineSegment_S& b)
{
  // Exact equality is enough, because min and max only copy the points' values and never round
  // them.
  return a.m_minLon == b.m_minLon && a.m_minLat == b.m_minLat && a.m_maxLon == b.m_maxLon &&
         a.m_maxLat == b.m_maxLat && a.m_minX == b.m_minX && a.m_minY == b.m_minY && a.m_maxX == b.m_maxX &&
         a.m_maxY == b.m_maxY;
}

bool i_CheckChain(qorvLine_C* line, const qorvDB_C* db, std::vector<qorvWayPoint_C*>& pts, std::string& why)
{
  // An empty chain is correct only when the last point id is 0 as well.
  if (line->GetFirstWPId() == 0)
    return line->GetLastWPId() == 0 ? true : i_Fail(why, "no first point but a last point");
  const uint32_t limit = db->CountObjects(kTypeWayPoint, true);
  for (qorvWayPoint_C* p = line->GetFirstWayPoint(); p; p = trackwalk::Point(db, p->GetNextId())) {
    // Holding more points than the database has waypoints means some point was visited twice.
    if (pts.size() > limit)
      return i_Fail(why, "the point chain loops");
    if (p->GetLineId() != line->GetId())
      return i_Fail(why, "point " + std::to_string(p->GetId()) + " names another line");
    pts.push_back(p);
    // The walk ends at the line's last point id, and that point must have no next id.
    if (p->GetId() == line->GetLastWPId())
      return p->GetNextId() == 0 ? true : i_Fail(why, "the last point has a next point");
  }
  // A point with no next id was reached before the last point id.
  return i_Fail(why, "the chain ends before the last point (" + std::to_string(pts.size()) + " points)");
}

bool i_CheckSegments(qorvLine_C* line, const std::vector<qorvWayPoint_C*>& pts, std::string& why)
{
  LineSegment_S* list = line->GetSegList();
  // A line may lack a segment list only when it has no points.
  if (!list)
    return pts.empty() ? true : i_Fail(why, "no segment list");
  std::size_t at = 0;  // index of the current segment's first point
  LineSegment_S unionBox{};
  unionBox.Init(1, LineSegment_S::kKindContainer);
  int32_t children = 0;
  for (LineSegment_S* s = list->m_firstChild; s; s = s->m_next, ++children) {
    const std::string name = "segment " + std::to_string(children);
    if (s->m_parent != list || (s->m_next && s->m_next->m_prev != s))
      return i_Fail(why, name + ": broken links");
    // A segment must hold 1 to 512 points.
    if (s->m_pointCount < 1 || s->m_pointCount > LineSegment_S::kMaxPoints)
      return i_Fail(why, name + ": " + std::to_string(s->m_pointCount) + " points");
    // A one-point segment is allowed only as the list's only segment.
    if (s->m_pointCount < 2 && list->m_childCount > 1)
      return i_Fail(why, name + ": a single point beside other segments");
    // With at = 0 and 512 points, last = 511; the next segment starts again at 511.
    const std::size_t last = at + static_cast<std::size_t>(s->m_pointCount) - 1;
    if (last >= pts.size() || s->m_first != pts[at] || s->m_last != pts[last])
      return i_Fail(why, name + ": does not hold the chain's points in order");
    double length = 0.0;
    for (std::size_t i = at; i <= last; ++i) {
      // The last point of a segment that has a successor is the joint, and its link must name the
      // later segment.
      const bool joint = i == last && s->m_next;
      if (pts[i]->GetSegment() != (joint ? s->m_next : s))
        return i_Fail(why, name + ": point " + std::to_string(pts[i]->GetId()) + " links the wrong segment");
      if (i > at)
        length += trackwalk::Dist(pts[i - 1], pts[i]);
    }
    // The tolerance is relative: 1e-9 of the length, with a floor of 1 km, so short segments are
    // checked against 1e-9 km. A stale length is not compared.
    if (s->m_lengthValid && std::fabs(s->m_length - length) > 1e-9 * std::max(1.0, length))
      return i_Fail(why, name + ": cached length " + std::to_string(s->m_length) + " != " + std::to_string(length));
    const LineSegment_S exact = i_ExactBoxes(pts, at, last);
    if (s->m_boxValid && !i_SameBoxes(*s, exact))
      return i_Fail(why, name + ": cached box differs from its points");
    // A stale segment under a list marked valid means the list's box may be wrong.
    if (!s->m_boxValid && list->m_boxValid)
      return i_Fail(why, name + ": marked segment under a valid list");
    // The union is built from the exact boxes, not the cached ones, so it can check the list's
    // cached box.
    unionBox.GrowByBox(exact);
    at = last;  // the next segment starts at the joint
  }
  if (children != list->m_childCount)
    return i_Fail(why, "child count " + std::to_string(list->m_childCount) + " != " + std::to_string(children));
  // at must end on the final index: 3 points in one segment give last = 2 = size - 1.
  if (!pts.empty() && at != pts.size() - 1)
    return i_Fail(why, "the segments end before the last point");
  if (list->m_boxValid && !i_SameBoxes(*list, unionBox))
    return i_Fail(why, "the list's valid box differs from its segments'");
  return true;
}

bool i_CheckLinks(qorvLine_C* line, const qorvDB_C* db, const std::vector<qorvWayPoint_C*>& pts, std::string& why)
{
  std::unordered_map<uint32_t, std::size_t> position;
  // Each point id maps to its place in the chain, for the link checks below.
  for (std::size_t i = 0; i < pts.size(); ++i)
    position[pts[i]->GetId()] = i;
  if (line->GetStartVPId() == 0)
    return line->GetEndVPId() == 0 ? true : i_Fail(why, "no first link but a last link");
  // The number of link objects in the database caps the walk, the same guard as for points.
  const uint32_t limit = db->CountObjects(kTypeVP, true);
  std::size_t count = 0;
  std::size_t lastPos = 0;
  for (qorvVP_C* vp = line->GetFirstVP(); vp; vp = vp->GetNextVP()) {
    if (++count > limit)
      return i_Fail(why, "the link chain loops");
    if (vp->GetLineId() != line->GetId())
      return i_Fail(why, "link " + std::to_string(vp->GetId()) + " names another line");
    const auto it = position.find(vp->GetWayPointId());
    if (it == position.end())
      return i_Fail(why, "link " + std::to_string(vp->GetId()) + " sits on no point of the line");
    // Link positions may not go backwards; two links on the same point are allowed.
    if (it->second < lastPos)
      return i_Fail(why, "link " + std::to_string(vp->GetId()) + " is out of the points' order");
    lastPos = it->second;
    if (vp->GetId() == line->GetEndVPId()) {
      if (vp->GetNextId() != 0)
        return i_Fail(why, "the last link has a next link");
      zqPtrList_C all;
      // A line that lists more links than its chain holds has links outside the chain.
      line->ListVPs(all);
      return static_cast<std::size_t>(all.GetCount()) == count
                 ? true
                 : i_Fail(why, "links of the line outside its chain");
    }
  }
  // A link with no next was reached before the line's end link.
  return i_Fail(why, "the link chain ends before the last link");
}

void i_Put(std::string& out, const char* key, double v)
{
  char buf[48];
  // A double is written as its 64-bit pattern in hex, so two dumps compare bit for bit with no
  // decimal rounding.
  std::snprintf(buf, sizeof buf, " %s=%016llx", key, static_cast<unsigned long long>(std::bit_cast<uint64_t>(v)));
  out += buf;
}

void i_Put(std::string& out, const char* key, long long v)
{
  out.append(" ").append(key).append("=").append(std::to_string(v));
}

void i_PutRecord(std::string& out, const LineSegment_S& s)
{
  i_Put(out, "n", static_cast<long long>(s.m_pointCount));
  i_Put(out, "children", static_cast<long long>(s.m_childCount));
  i_Put(out, "first", s.m_first ? static_cast<long long>(s.m_first->GetId()) : 0LL);
  i_Put(out, "last", s.m_last ? static_cast<long long>(s.m_last->GetId()) : 0LL);
  i_Put(out, "boxValid", static_cast<long long>(s.m_boxValid));
  i_Put(out, "lengthValid", static_cast<long long>(s.m_lengthValid));
  i_Put(out, "length", s.m_length);
  const long long pixel[4] = {s.m_minX, s.m_minY, s.m_maxX, s.m_maxY};
  for (long long v : pixel)
    i_Put(out, "px", v);
  const double geo[4] = {s.m_minLon, s.m_minLat, s.m_maxLon, s.m_maxLat};
  for (double v : geo)
    i_Put(out, "geo", v);
  out += "\n";
}

} // namespace

std::string DescribeTrackState(qorvLine_C* line)
{
  const qorvDB_C* db = line ? ObjGetOwnerDb(line) : nullptr;
  if (!db)
    return {};
  std::string out = "line " + std::to_string(line->GetId()) + " first=" + std::to_string(line->GetFirstWPId()) +
                    " last=" + std::to_string(line->GetLastWPId()) + "\n";
  // Each segment's place in the list is recorded, so points can name their segment by number.
  std::unordered_map<const LineSegment_S*, long long> index;
  if (const LineSegment_S* list = line->GetSegList()) {
    out += "list";
    i_PutRecord(out, *list);
    long long i = 0;
    for (const LineSegment_S* s = list->m_firstChild; s; s = s->m_next, ++i) {
      index.emplace(s, i);
      out += "segment " + std::to_string(i);
      i_PutRecord(out, *s);
    }
  }
  const uint32_t limit = db->CountObjects(kTypeWayPoint, true);
  uint32_t steps = 0;
  // The step count is capped at the number of waypoints, so a looping chain still ends.
  for (qorvWayPoint_C* p = line->GetFirstWayPoint(); p && steps <= limit; p = trackwalk::Next(db, p), ++steps) {
    const auto it = index.find(p->GetSegment());
    out += "point " + std::to_string(p->GetId()) + " level=" + std::to_string(p->GetLevel()) +
           " segment=" + (it != index.end() ? std::to_string(it->second) : std::string(p->GetSegment() ? "?" : "-")) +
           "\n";
    if (p->GetId() == line->GetLastWPId())
      break;
  }
  return out;
}

bool CheckTrackInvariants(qorvLine_C* line, std::string& why)
{
  const qorvDB_C* db = line ? ObjGetOwnerDb(line) : nullptr;
  if (!db)
    return i_Fail(why, "no line or no open database");
  std::vector<qorvWayPoint_C*> pts;
  // The checks run in this order and stop at the first failure: the segment and link checks need
  // the points the chain check collected, and why holds that first failure.
  return i_CheckChain(line, db, pts, why) && i_CheckSegments(line, pts, why) && i_CheckLinks(line, db, pts, why);
}

std::string DescribeTracksModelState(PrjDB_C& prj)
{
  std::string out;
  zqPtrList_C lines;
  prj.ListLines(lines, nullptr, true);
  for (void* l : lines)
    out += DescribeTrackState(static_cast<qorvLine_C*>(l));
  if (const LineSegment_S* root = prj.GetRootSegment())
    out += "root children=" + std::to_string(root->m_childCount) + " boxValid=" + std::to_string(root->m_boxValid) + "\n";
  qorvDB_C* db = prj.GetDB();
  qorvDBStore_C* store = db ? db->GetStore() : nullptr;
  // Type numbers run from 1 through GetTypeCount inclusive, with one allocator line each.
  for (uint8_t t = 1; store && t <= store->GetTypeCount(); ++t) {
    const qorvObjAlloc_C* a = store->AllocatorOf(t);
    out += "type " + std::to_string(t) + " issued=" + std::to_string(a->GetIssued()) +
           " free=" + std::to_string(a->GetFreeCount()) + " head=" + std::to_string(a->GetFreeHead()) + "\n";
  }
  return out;
}
