// PhotoBind.cpp: binding photos and media files to track points by time and grouping
// them on automatic placemarks (CPhotoManager::BindPhotosToTracks and its helpers).
// Headless photo layer.  One merge-like pass: the point table holds every timed point of
// every track in rising time, the photos are visited in time order, and the cursor only
// moves forward.  A point at the photo's very time is taken; otherwise, of the point just
// before the photo and the first point after it, the earlier one is taken whenever it
// lies within the maximum difference.
#include <algorithm>

#include "app/photos/CPhotoManager.h"
#include "app/photos/PhotoPlacemark.h"
#include "app/photos/PhotoTime.h"
#include "base/util/GeoBounds_S.h"
#include "base/util/GeoPoint_S.h"
#include "projdb/PrjDB_C.h"
#include "projdb/project/IconMgr.h"
#include "projdb/project/PrjMgr_C.h"
#include "projdb/qorvPOI_C.h"
#include "projdb/qorvVStyle_C.h"
#include "projdb/track/qorvLine_C.h"
#include "projdb/track/qorvWayPoint_C.h"

namespace
{

// A photo time below one day after the origin is no usable time.
constexpr uint64_t kNoUsableTime = 864000000000ULL;

struct i_Point {
  qorvWayPoint_C* wp;
  uint64_t time;
};

uint64_t i_WayPointTime(const qorvWayPoint_C* wp, bool& ok)
{
  zqTime_S t;
  double speed = 0;
  ok = wp && wp->GetGPSLogData(t, speed);
  return ok ? t.GetCount() : 0;
}

std::vector<i_Point> i_PointTable(PrjDB_C* prj, bool& anyPoint)
{
  zqPtrList_C lines;
  ObjTypeSet_S types;
  types.Add(11);
  prj->ListObjectsInArea(lines, nullptr, GeoBounds_S(), types, nullptr, -1);
  struct Timed {
    qorvLine_C* line;
    uint64_t start;
    bool hasStart;
  };
  std::vector<Timed> table;
  for (void* item : lines) {
    auto* line = static_cast<qorvLine_C*>(item);
    zqTime_S start;
    const bool has = line->GetStartTime(start);
    table.push_back({line, has ? start.GetCount() : 0, has});
  }
  std::stable_sort(table.begin(), table.end(), [](const Timed& a, const Timed& b) { return a.start < b.start; });
  std::vector<i_Point> points;
  uint64_t last = 0;
  anyPoint = false;
  for (const Timed& t : table) {
    if (!t.hasStart)
      continue;
    zqPtrList_C wps;
    anyPoint = t.line->CollectWayPoints(wps, false, -1) > 0 || anyPoint;
    for (void* item : wps) {
      auto* wp = static_cast<qorvWayPoint_C*>(item);
      bool ok = false;
      const uint64_t time = i_WayPointTime(wp, ok);
      if (!ok || time <= last)
        continue;
      points.push_back({wp, time});
      last = time;
    }
  }
  return points;
}

// The waypoint has a GPS time at most maxMinutes from t (equal counts).
bool i_WithinMaxDiff(const qorvWayPoint_C* wp, uint64_t t, int32_t maxMinutes)
{
  bool ok = false;
  const uint64_t w = i_WayPointTime(wp, ok);
  if (!ok)
    return false;
  const uint64_t d = w > t ? w - t : t - w;
  return static_cast<int64_t>(d) <= static_cast<int64_t>(maxMinutes) * kUnitsPerMinute;
}

// Moves the cursor to the first point not earlier than t (the last point when none) and
// tries the point before it first.
template <class T, class Try>
void i_BindOne(const std::vector<i_Point>& points, size_t& cursor, T* item, uint64_t t, Try tryBind)
{
  if (points.empty())
    return;
  while (cursor < points.size() && points[cursor].time < t)
    ++cursor;
  if (cursor == points.size())
    cursor = points.size() - 1;
  // A point taken at the photo's very time is its match, before any earlier one.
  if (points[cursor].time == t && tryBind(item, points[cursor].wp, t))
    return;
  if (cursor > 0 && tryBind(item, points[cursor - 1].wp, t))
    return;
  tryBind(item, points[cursor].wp, t);
}

qorvPOI_C* i_NearestPlacemark(PrjDB_C* prj, int32_t distance, double lat, double lon)
{
  const double h = distance / 2000.0;
  GeoBounds_S box;
  box.SetRect(lon - h, lat - h, lon + h, lat + h);
  zqPtrList_C pois;
  prj->ListPOIsInArea(pois, nullptr, box);
  const double limit = distance / 1000.0;
  double best = limit + 1;
  qorvPOI_C* choice = nullptr;
  for (void* item : pois) {
    auto* poi = static_cast<qorvPOI_C*>(item);
    const double d = GeoDistanceKm(lon, lat, poi->GetLon(), poi->GetLat());
    if (d < limit && d < best) {
      best = d;
      choice = poi;
    }
  }
  return choice;
}

// A new automatic placemark at the position, standing on the track when bound.
qorvPOI_C* i_NewPlacemark(PrjDB_C* prj, const zqStrW_C& name, double lat, double lon, double alt,
                          qorvWayPoint_C* wp)
{
  qorvPOI_C* poi = CreatePOIObject(prj, name.GetText(), GetPlaceMarkType(), IntPoint_S(0, 0),
                                   GeoPoint_S(lon, lat, alt), prj->GetGlobalMap(), false);
  if (!poi)
    return nullptr;
  MarkPlacemarkAutoBind(poi);
  if (wp)
    PrjDB_C::InsertVPAfter(prj, name.GetText(), nullptr, wp->GetLine(), poi, wp, nullptr);
  return poi;
}

} // namespace

bool CPhotoManager::TryBindPhotoToWayPoint(CPhoto* photo, qorvWayPoint_C* wp, uint64_t t)
{
  if (!i_WithinMaxDiff(wp, t, m_maxDiffMinutes))
    return false;
  photo->SetBoundWayPoint(wp);
  return true;
}

bool CPhotoManager::TryBindMediaToWayPoint(CMediaFile* media, qorvWayPoint_C* wp, uint64_t t)
{
  if (!i_WithinMaxDiff(wp, t, m_maxDiffMinutes))
    return false;
  media->SetBoundWayPoint(wp);
  return true;
}

void CPhotoManager::BindPhotosToTracks()
{
  SortPhotosIfNeeded();
  for (CPhoto* p = m_pFirstPhoto; p; p = p->m_pNext) {
    p->SetBoundWayPoint(nullptr);
    p->ClearKeptPlacemarkText();
    if (!p->IsAttachedByHand())
      p->ResetPositionToFile();
  }
  for (CMediaFile* m = m_pFirstMedia; m; m = m->m_pNext)
    m->SetBoundWayPoint(nullptr);
  PrjDB_C* prj = PrjMgr_C::GetInstance()->GetPrjDB();
  if (!prj)
    return;
  bool anyPoint = false;
  const std::vector<i_Point> points = i_PointTable(prj, anyPoint);
  zqPtrList_C lines;
  ObjTypeSet_S types;
  types.Add(11);
  if (prj->ListObjectsInArea(lines, nullptr, GeoBounds_S(), types, nullptr, -1) > 0) {
    if (!anyPoint)
      return;
    size_t cursor = 0;
    auto tryPhoto = [this](CPhoto* p, qorvWayPoint_C* wp, uint64_t t) { return TryBindPhotoToWayPoint(p, wp, t); };
    for (CPhoto* p = m_pFirstPhoto; p; p = p->m_pNext) {
      if (p->GetTime() >= kNoUsableTime)
        i_BindOne(points, cursor, p, p->GetUTCTime(), tryPhoto);
    }
    cursor = 0;
    auto tryMedia = [this](CMediaFile* m, qorvWayPoint_C* wp, uint64_t t) { return TryBindMediaToWayPoint(m, wp, t); };
    for (CMediaFile* m = m_pFirstMedia; m; m = m->m_pNext) {
      if (m->GetTime() >= kNoUsableTime)
        i_BindOne(points, cursor, m, m->GetTime(), tryMedia);
    }
  }
  // Automatic placemarks nobody pinned by hand are made again; their texts travel on.
  zqPtrList_C pois;
  prj->ListPOIsInArea(pois, nullptr, GeoBounds_S());
  for (void* item : pois) {
    auto* poi = static_cast<qorvPOI_C*>(item);
    if (!IsAutoBindPlacemark(poi) || IsManualBindPlacemark(poi))
      continue;
    std::vector<CPhoto*> photos;
    CollectPhotosOfPlacemark(poi, photos);
    for (CPhoto* p : photos) {
      if (!p->IsAttachedByHand()) {
        p->KeepPlacemarkText(zqStrW_C(poi->GetName()), GetPlacemarkDescription(poi));
        break;
      }
    }
    for (CPhoto* p : photos)
      p->SetPlacemark(nullptr, false);
    for (CMediaFile* m = m_pFirstMedia; m; m = m->m_pNext) {
      if (m->GetPlacemark() == poi)
        m->SetPlacemark(nullptr);
    }
    DeletePOIWithLinks(poi);
  }
  for (CPhoto* p = m_pFirstPhoto; p; p = p->m_pNext) {
    if (!p->IsAttachedByHand())
      PlacePhotoAutoBind(p);
  }
  for (CMediaFile* m = m_pFirstMedia; m; m = m->m_pNext)
    PlaceMediaAutoBind(m);
}

void CPhotoManager::PlacePhotoAutoBind(CPhoto* photo)
{
  if (!photo)
    return;
  photo->SetPlacemark(nullptr, false);
  PrjDB_C* prj = PrjMgr_C::GetInstance()->GetPrjDB();
  qorvWayPoint_C* wp = photo->GetBoundWayPoint();
  double lat = 0, lon = 0, alt = 0;
  if (wp) {
    lat = wp->GetLat();
    lon = wp->GetLon();
    alt = wp->GetAlt();
  } else if (!photo->HasFilePosition() || !photo->GetPosition(lat, lon, alt)) {
    return;
  }
  if (!prj)
    return;
  qorvPOI_C* poi = i_NearestPlacemark(prj, m_groupDistance, lat, lon);
  if (!poi) {
    const zqStrW_C name = photo->GetKeptPlacemarkName().IsEmpty() ? photo->GetFileName() : photo->GetKeptPlacemarkName();
    poi = i_NewPlacemark(prj, name, lat, lon, alt, wp);
    if (!poi)
      return;
    bool ok = false;
    const uint64_t wpTime = i_WayPointTime(wp, ok);
    // Placemark times are UTC: an unbound photo's camera time is moved by its zone.
    poi->SetTime(zqTime_S(ok ? wpTime : photo->GetUTCTime()));
    if (!photo->GetKeptPlacemarkDescription().IsEmpty())
      SetPlacemarkDescriptionText(poi, photo->GetKeptPlacemarkDescription());
    SetPlacemarkIcon(CreateObjectVStyle(prj, poi), false);
  }
  photo->SetPlacemark(poi, false);
  photo->SetPosition(lat, lon, alt);
}

void CPhotoManager::PlaceMediaAutoBind(CMediaFile* media)
{
  if (!media)
    return;
  double lat = 0, lon = 0, alt = 0;
  const bool had = media->GetPosition(lat, lon, alt);
  media->SetPlacemark(nullptr);
  PrjDB_C* prj = PrjMgr_C::GetInstance()->GetPrjDB();
  qorvWayPoint_C* wp = media->GetBoundWayPoint();
  if (wp) {
    lat = wp->GetLat();
    lon = wp->GetLon();
    alt = wp->GetAlt();
  } else if (!had) {
    return;
  }
  if (!prj)
    return;
  qorvPOI_C* poi = i_NearestPlacemark(prj, m_groupDistance, lat, lon);
  if (poi) {
    SetPlacemarkIcon(FindObjectVStyle(prj, poi), true);
  } else {
    poi = i_NewPlacemark(prj, media->GetFileName(), lat, lon, alt, wp);
    if (!poi)
      return;
    SetPlacemarkIcon(CreateObjectVStyle(prj, poi), true);
  }
  media->SetPlacemark(poi);
  media->SetPosition(lat, lon, alt);
}

void CPhotoManager::SetPlacemarkIcon(qorvVStyle_C* style, bool media)
{
  const char16_t* icon = media ? u"media" : u"camera";
  PrjDB_C* prj = PrjMgr_C::GetInstance()->GetPrjDB();
  if (m_iconProject != prj) {
    m_checkedIcons.clear();
    m_iconProject = prj;
  }
  auto it = m_checkedIcons.find(icon);
  if (it == m_checkedIcons.end()) {
    ProjectIconMgr* icons = GetProjectIconMgr();
    zqStrW_C name(icon);
    if (icons && icons->GetIconFilePath(icon).IsEmpty())
      name = icons->AddPoolIcon(icon);
    if (name.IsEmpty())
      return;
    it = m_checkedIcons.emplace(icon, name).first;
  }
  if (style) {
    zqStrW_C file;
    file.Format(u"%s.png", it->second.GetText());
    style->SetIconName(file.GetText());
  }
}
