// LineSegment_S.cpp: the segment record's boxes, length, child links and point
// bookkeeping. Project database layer (track model). Boxes stay tight while their valid
// flag is set: anything that may shrink them clears the flag of the record and of every
// ancestor, and the next request rebuilds them from the points (qorvLine_C::RecomputeBounds).
#include "projdb/track/LineSegment_S.h"

#include <algorithm>

#include "base/zqSys/zqPtrList_C.h"
#include "projdb/track/TrackWalk.h"

namespace
{

// Walks never run longer than a segment can be plus slack, whatever the ids say.
constexpr int32_t kWalkLimit = LineSegment_S::kMaxPoints * 4;

bool i_LevelKeeps(int level, int maxLevel)
{
  // A maxLevel outside 0..17 keeps every point. With maxLevel 5, level 3 is kept, level 7 is
  // dropped, and level -1 (unknown) is dropped.
  if (maxLevel < 0 || maxLevel > 17)
    return true;
  return level != -1 && level <= maxLevel;
}

// Either corner of the child's boxes lies on the parent's border (the removal test).
bool i_TouchesBorder(LineSegment_S& parent, const LineSegment_S& child)
{
  // The corners are tested in non-grow mode, so this is true when a parent bound is unset or a
  // child corner lies on the parent's border. Removing such a child may shrink the parent.
  bool touches = false;
  if (child.HasGeoBox()) {
    touches = parent.UpdateGeoBox(child.m_minLon, child.m_minLat, false) ||
              parent.UpdateGeoBox(child.m_maxLon, child.m_maxLat, false);
  }
  // The pixel test runs only when the geographic test found no contact and the child has at least
  // one pixel coordinate set.
  if (!touches && (child.m_minX != -1 || child.m_minY != -1)) {
    touches = parent.UpdatePixelBox(child.m_minX, child.m_minY, false) ||
              parent.UpdatePixelBox(child.m_maxX, child.m_maxY, false);
  }
  return touches;
}

void i_InvalidateWhileTouching(LineSegment_S* rec, LineSegment_S below)
{
  // The walk stops at the first ancestor that is already stale, or whose border the lower box does
  // not touch, since a box lying inside a border cannot shrink it. Each invalidated record's box,
  // still unchanged, is then tested against the next one up.
  while (rec && rec->m_boxValid && i_TouchesBorder(*rec, below)) {
    rec->m_boxValid = 0;
    below = *rec;
    rec = rec->m_parent;
  }
}

} // namespace

void LineSegment_S::Init(uint8_t container, uint8_t kind)
{
  m_parent = m_prev = m_next = m_firstChild = m_lastChild = nullptr;
  // Both flags start set because an empty record's cached box and length (unset, 0) are exact.
  m_boxValid = 1;
  m_lengthValid = 1;
  m_container = container;
  m_kind = kind;
  ResetBounds();
  m_length = 0.0;
  m_pointCount = 0;
  m_childCount = 0;
  m_first = m_last = nullptr;
}

void LineSegment_S::ResetBounds()
{
  // -1 marks an unset pixel bound and kGeoUnset an unset geographic bound; HasGeoBox and
  // UpdatePixelBox test for exactly these values.
  m_minX = m_minY = m_maxX = m_maxY = -1;
  m_minLon = m_minLat = m_maxLon = m_maxLat = kGeoUnset;
}

void LineSegment_S::Clear()
{
  ResetBounds();
  m_childCount = 0;
  m_firstChild = m_lastChild = nullptr;
}

void LineSegment_S::SetBounds(double lon1, double lat1, double lon2, double lat2, bool valid)
{
  // The corners are normalised: (10, 5) and (2, 8) store lon 2..10 and lat 5..8.
  m_minLon = std::min(lon1, lon2);
  m_maxLon = std::max(lon1, lon2);
  m_minLat = std::min(lat1, lat2);
  m_maxLat = std::max(lat1, lat2);
  m_boxValid = valid ? 1 : 0;
}

void LineSegment_S::SetPixelBox(const IntRect_S& box)
{
  m_minX = std::min(box.m_min.m_x, box.m_max.m_x);
  m_maxX = std::max(box.m_min.m_x, box.m_max.m_x);
  m_minY = std::min(box.m_min.m_y, box.m_max.m_y);
  m_maxY = std::max(box.m_min.m_y, box.m_max.m_y);
}

bool LineSegment_S::GetBoundsRect(GeoBounds_S& out) const
{
  // out is reset first, so an unset box never hands back a stale rectangle.
  out = GeoBounds_S();
  if (HasGeoBox())
    out.SetRect(m_minLon, m_minLat, m_maxLon, m_maxLat);
  return out.HasArea();
}

bool LineSegment_S::GetPixelRect(IntRect_S& out) const
{
  out = IntRect_S();
  out.m_min = IntPoint_S(m_minX, m_minY);
  out.m_max = IntPoint_S(m_maxX, m_maxY);
  return out.m_min.IsValid() && out.m_max.IsValid() && out.HasArea();
}

bool LineSegment_S::HasGeoBox() const
{
  return m_minLon != kGeoUnset && m_minLat != kGeoUnset && m_maxLon != kGeoUnset && m_maxLat != kGeoUnset;
}

bool LineSegment_S::GeoBoxMeets(double minLon, double minLat, double maxLon, double maxLat) const
{
  // The comparisons are closed, so boxes that only share an edge or a corner count as meeting.
  return HasGeoBox() && m_minLon <= maxLon && m_maxLon >= minLon && m_minLat <= maxLat && m_maxLat >= minLat;
}

bool LineSegment_S::UpdateGeoBox(double lon, double lat, bool grow)
{
  // A point without a usable coordinate never entered a box.
  if (!GeoIsValidLonLat(lon, lat))
    return false;
  const bool unset = !HasGeoBox();
  if (!grow)
    return unset || lon == m_minLon || lon == m_maxLon || lat == m_minLat || lat == m_maxLat;
  if (unset) {
    // The first usable point sets all four bounds, which gives a box without area that still
    // counts as set.
    m_minLon = m_maxLon = lon;
    m_minLat = m_maxLat = lat;
    return true;
  }
  bool changed = false;
  if (lon < m_minLon) { m_minLon = lon; changed = true; }
  if (lon > m_maxLon) { m_maxLon = lon; changed = true; }
  if (lat < m_minLat) { m_minLat = lat; changed = true; }
  if (lat > m_maxLat) { m_maxLat = lat; changed = true; }
  return changed;
}

bool LineSegment_S::UpdatePixelBox(int32_t x, int32_t y, bool grow)
{
  // -1 marks an unset coordinate; it takes no part in the box.
  bool changed = false;
  // Each axis is handled alone, so a point with x set and y -1 still extends the x range.
  auto one = [&](int32_t v, int32_t& lo, int32_t& hi) {
    if (v == -1)
      return;
    if (!grow) {
      // In non-grow mode nothing is written; the test only reports whether v lies on a bound of
      // this axis or the axis is unset.
      changed = changed || lo == -1 || hi == -1 || v == lo || v == hi;
      return;
    }
    if (lo == -1 || v < lo) { lo = v; changed = true; }
    if (hi == -1 || v > hi) { hi = v; changed = true; }
  };
  one(x, m_minX, m_maxX);
  one(y, m_minY, m_maxY);
  return changed;
}

bool LineSegment_S::UpdateBoxes(int32_t x, int32_t y, double lon, double lat, bool grow)
{
  // Both updates are called before the results are combined, so the pixel box is still updated
  // when the geographic one already changed.
  const bool geo = UpdateGeoBox(lon, lat, grow);
  const bool pixel = UpdatePixelBox(x, y, grow);
  return geo || pixel;
}

bool LineSegment_S::GrowByBox(const LineSegment_S& other)
{
  bool changed = false;
  if (other.HasGeoBox()) {
    changed = UpdateGeoBox(other.m_minLon, other.m_minLat, true);
    changed = UpdateGeoBox(other.m_maxLon, other.m_maxLat, true) || changed;
  }
  // The update is called before `|| changed` is evaluated, so it runs even after an earlier
  // change; corners at -1 are skipped inside UpdatePixelBox.
  changed = UpdatePixelBox(other.m_minX, other.m_minY, true) || changed;
  changed = UpdatePixelBox(other.m_maxX, other.m_maxY, true) || changed;
  return changed;
}

void LineSegment_S::InvalidateBoxUp()
{
  for (LineSegment_S* r = this; r; r = r->m_parent)
    r->m_boxValid = 0;
}

void LineSegment_S::InvalidateAncestors()
{
  if (m_parent)
    m_parent->InvalidateBoxUp();
}

double LineSegment_S::GetLength()
{
  // A container caches no length of its own: it sums its children on every call, and a stale
  // segment recomputes its length inside that call.
  if (m_container) {
    double sum = 0.0;
    for (LineSegment_S* c = m_firstChild; c; c = c->m_next)
      sum += c->GetLength();
    return sum;
  }
  if (!m_lengthValid) {
    m_length = 0.0;
    const qorvDB_C* db = m_first ? ObjGetOwnerDb(m_first) : nullptr;
    const qorvWayPoint_C* p = m_first;
    // Edges from m_first up to m_last are summed. kWalkLimit (2048 steps) bounds the walk if the
    // chain never reaches m_last.
    for (int32_t i = 0; p && p != m_last && i < kWalkLimit; ++i) {
      const qorvWayPoint_C* n = trackwalk::Next(db, p);
      m_length += trackwalk::Dist(p, n);
      p = n;
    }
    m_lengthValid = 1;
  }
  return m_length;
}

void LineSegment_S::InsertNode(LineSegment_S* child, LineSegment_S* after)
{
  // The call does nothing for a null child, a non-container, or an after that is not this record's
  // child.
  if (!child || !m_container || (after && after->m_parent != this))
    return;
  child->m_parent = this;
  if (!after) {
    child->m_prev = nullptr;
    child->m_next = m_firstChild;
    if (m_firstChild)
      m_firstChild->m_prev = child;
    else
      m_lastChild = child;
    m_firstChild = child;
  } else {
    child->m_prev = after;
    child->m_next = after->m_next;
    if (after->m_next)
      after->m_next->m_prev = child;
    else
      m_lastChild = child;
    after->m_next = child;
  }
  ++m_childCount;
  // A child without a box leaves the union as it was.
  if (child->HasGeoBox() || child->m_minX != -1 || child->m_minY != -1)
    InvalidateBoxUp();
}

void LineSegment_S::AppendNode(LineSegment_S* child)
{
  // A new child goes after the current tail, or to the head when there are no children yet.
  if (m_lastChild)
    InsertNode(child, m_lastChild);
  else
    InsertNode(child, nullptr);
}

void LineSegment_S::RemoveNode(LineSegment_S* child)
{
  if (!child || child->m_parent != this)
    return;
  if (child->m_prev)
    child->m_prev->m_next = child->m_next;
  else
    m_firstChild = child->m_next;
  if (child->m_next)
    child->m_next->m_prev = child->m_prev;
  else
    m_lastChild = child->m_prev;
  child->m_parent = child->m_prev = child->m_next = nullptr;
  --m_childCount;
  // When the last child is gone, the old box is copied before ResetBounds. The parent's border
  // test then runs against the box this record had, and this record's own box is left unset.
  if (m_childCount <= 0) {
    const LineSegment_S old = *this;
    m_childCount = 0;
    m_firstChild = m_lastChild = nullptr;
    ResetBounds();
    i_InvalidateWhileTouching(m_parent, old);
    return;
  }
  // With children left, the test starts at this record, using the removed child's box.
  i_InvalidateWhileTouching(this, *child);
}

int32_t LineSegment_S::CollectWayPoints(zqPtrList_C& list, int maxLevel) const
{
  const qorvDB_C* db = m_first ? ObjGetOwnerDb(m_first) : nullptr;
  int32_t count = 0;
  qorvWayPoint_C* p = m_first;
  // m_last is included; the walk ends there, at the chain's end, or at kWalkLimit.
  for (int32_t i = 0; p && i < kWalkLimit; ++i) {
    if (i_LevelKeeps(p->GetLevel(), maxLevel)) {
      list.AddTail(p);
      ++count;
    }
    if (p == m_last)
      break;
    p = trackwalk::Next(db, p);
  }
  return count;
}

qorvWayPoint_C* LineSegment_S::FindPrevWayPoint(const qorvWayPoint_C* p) const
{
  if (!p || !m_first || p == m_first)
    return nullptr;
  const qorvDB_C* db = ObjGetOwnerDb(m_first);
  qorvWayPoint_C* prev = m_first;
  // If the walk passes m_last or runs out without meeting p, the result is null.
  for (int32_t i = 0; prev && prev != m_last && i < kWalkLimit; ++i) {
    qorvWayPoint_C* cur = trackwalk::Next(db, prev);
    if (cur == p)
      return prev;
    prev = cur;
  }
  return nullptr;
}

void LineSegment_S::AppendWayPoint(qorvWayPoint_C* p, qorvWayPoint_C* pred)
{
  if (!p)
    return;
  const IntPoint_S xy = p->GetPosXY();
  // The boxes grow before the point is placed. Only when a bound moved are the ancestors
  // invalidated; this record's own box is exact after the growth.
  const bool changed = UpdateBoxes(xy.m_x, xy.m_y, p->GetLon(), p->GetLat(), true);
  p->SetSegment(this);
  if (m_pointCount == 0) {
    m_first = m_last = p;
  } else if (pred && pred == m_last) {
    m_last = p;
    m_length += trackwalk::Dist(pred, p);
  } else if (pred) {
    // p is placed inside the run, so the edge pred→following is replaced by pred→p→following. This
    // reads p's successor from the chain, so p must already be linked after pred. Example:
    // distances 2 and 3 against 4 add 1 km.
    const qorvWayPoint_C* following = trackwalk::Next(ObjGetOwnerDb(p), p);
    m_length += trackwalk::Dist(pred, p) + trackwalk::Dist(p, following) - trackwalk::Dist(pred, following);
  } else {
    // Without pred, p becomes the new first point, and the edge from p to the old first point is
    // added.
    m_length += trackwalk::Dist(p, m_first);
    m_first = p;
  }
  ++m_pointCount;
  if (changed)
    InvalidateAncestors();
}

void LineSegment_S::RemoveWayPoint(qorvWayPoint_C* p)
{
  if (!p)
    return;
  const IntPoint_S xy = p->GetPosXY();
  // When p lay on a border, or a bound was unset, the box may shrink; this record and its
  // ancestors are marked stale.
  if (UpdateBoxes(xy.m_x, xy.m_y, p->GetLon(), p->GetLat(), false))
    InvalidateBoxUp();
  if (m_pointCount <= 1) {
    m_first = m_last = nullptr;
    m_pointCount = 0;
  } else {
    if (p == m_first)
      m_first = trackwalk::Next(ObjGetOwnerDb(p), p);
    else if (p == m_last)
      m_last = FindPrevWayPoint(p);
    --m_pointCount;
  }
  // Removal does not adjust the length step by step; it is marked stale and GetLength rebuilds it.
  m_lengthValid = 0;
  // The link is cleared only when it names this segment, so a joint point that already names the
  // next segment keeps its link.
  if (p->GetSegment() == this)
    p->SetSegment(nullptr);
}

void LineSegment_S::RebuildListBox()
{
  ResetBounds();
  for (LineSegment_S* s = m_firstChild; s; s = s->m_next) {
    // Stale children are rebuilt first, so the union is taken from exact boxes.
    if (!s->m_boxValid)
      s->RecomputeBoxes();
    GrowByBox(*s);
  }
  m_boxValid = 1;
}

void LineSegment_S::RecomputeBoxes()
{
  ResetBounds();
  const qorvDB_C* db = m_first ? ObjGetOwnerDb(m_first) : nullptr;
  const qorvWayPoint_C* p = m_first;
  // Both boxes are rebuilt from m_first through m_last inclusive, capped at kWalkLimit steps.
  for (int32_t i = 0; p && i < kWalkLimit; ++i) {
    const IntPoint_S xy = p->GetPosXY();
    UpdateBoxes(xy.m_x, xy.m_y, p->GetLon(), p->GetLat(), true);
    if (p == m_last)
      break;
    p = trackwalk::Next(db, p);
  }
  m_boxValid = 1;
}
