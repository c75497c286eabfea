// TrackSnapshots.cpp: taking and restoring snapshots of points, placemarks and tracks
// (TrackSnapshots.h). Headless tracks layer. Everything an edit changes is kept, so an
// undo gives back the objects as they were, only under new ids where they were deleted.
#include "app/tracks/TrackSnapshots.h"

#include "app/logger/DestMgr_C.h"
#include "app/shell/NotifyHub_C.h"
#include "app/tracks/TrackEvents.h"
#include "app/tracks/TrackPhotoLink_V.h"
#include "base/zqSys/zqPtrList_C.h"
#include "projdb/PrjDB_C.h"
#include "projdb/qorvDB_C.h"
#include "projdb/qorvObjAlloc_C.h"
#include "projdb/qorvFile_C.h"
#include "projdb/qorvMap_C.h"
#include "projdb/qorvPOI_C.h"
#include "projdb/qorvType_C.h"
#include "projdb/qorvVP_C.h"
#include "projdb/qorvVStyle_C.h"
#include "projdb/qorvValue_C.h"
#include "projdb/track/qorvLine_C.h"
#include "projdb/track/qorvWayPoint_C.h"

namespace
{

// Null becomes an empty string; used where null and empty need not be told apart.
std::u16string i_Text(const char16_t* t)
{
  return t ? std::u16string(t) : std::u16string();
}

// Null stays nullopt, so i_CText later writes null back rather than an empty text.
std::optional<std::u16string> i_OptText(const char16_t* t)
{
  return t ? std::optional<std::u16string>(t) : std::nullopt;
}

const char16_t* i_CText(const std::optional<std::u16string>& t)
{
  return t ? t->c_str() : nullptr;
}

template <class T>
T* i_Find(const qorvObject_C* near, uint8_t typeId, uint32_t id)
{
  // Looks up in the database that owns near; a null near, a missing database or id 0 give null.
  qorvDB_C* db = near ? ObjGetOwnerDb(near) : nullptr;
  qorvObject_C* o = db && id ? db->FindObject(typeId, id) : nullptr;
  // A deleted object counts as absent.
  return o && !o->IsDeleted() ? o->As<T>() : nullptr;
}

LinkSnapshot_S i_TakeLink(qorvVP_C* vp)
{
  LinkSnapshot_S l;
  // Each object is registered with the id map, so the link can be resolved again after any of them
  // is re-created; vp must not be null.
  l.m_vp = IdMapRegister(vp);
  l.m_line = IdMapRegister(vp->GetLine());
  l.m_point = IdMapRegister(vp->GetWayPoint());
  l.m_poi = IdMapRegister(vp->GetPOI());
  l.m_name = i_OptText(vp->GetName());
  l.m_typeId = vp->GetTypeObjectId();
  return l;
}

// Puts a saved link back: the link itself when it still lives (moved onto the point),
// else a new link of the live placemark at the point.
void i_RestoreLink(const LinkSnapshot_S& l, qorvLine_C* line, qorvWayPoint_C* point, qorvPOI_C* poi)
{
  // All three objects are needed; a link whose line, point or placemark is gone is dropped.
  if (!line || !point || !poi)
    return;
  // The saved link is reused only while it still belongs to this line; its point and placemark
  // words are repointed to the objects now live.
  if (auto* vp = IdMapFindAs<qorvVP_C>(l.m_vp); vp && vp->GetLineId() == line->GetId()) {
    vp->SetWord(qorvVP_C::kWWayPoint, static_cast<int32_t>(point->GetId()), true);
    vp->SetWord(qorvVP_C::kWPOI, static_cast<int32_t>(poi->GetId()), true);
    return;
  }
  PrjDB_C* prj = ObjGetPrjDB(line);
  qorvType_C* type = i_Find<qorvType_C>(line, kTypeType, l.m_typeId);
  // Otherwise a new link is made with the saved name and the type if still live, and the old
  // handle is mapped to it.
  qorvVP_C* vp = PrjDB_C::AddVPAtWayPoint(prj, i_CText(l.m_name), type, line, poi, point);
  IdMapReplace(l.m_vp, vp);
}

// The open project data of the database a recorded handle names, or null.
PrjDB_C* i_PrjOf(const ObjHandle_S& key)
{
  // A none handle, an unknown database or a closed project give null, which stops re-creation.
  const qorvDB_C* db = key.IsNone() ? nullptr : qorvDBRegistry_C::GetDB(key.m_slot);
  PrjDB_C* prj = db ? db->GetOwner() : nullptr;
  return prj && prj->IsOpen() ? prj : nullptr;
}

template <class T>
T* i_Live(PrjDB_C* prj, uint8_t typeId, uint32_t id)
{
  // Unlike i_Find this searches the project's database directly; prj must not be null.
  qorvObject_C* o = id ? prj->GetDB()->FindObject(typeId, id) : nullptr;
  return o && !o->IsDeleted() ? o->As<T>() : nullptr;
}

void i_SetPointPlace(qorvWayPoint_C* p, const GeoPoint_S& coord, const IntPoint_S& pixel, int level)
{
  p->MoveTo(coord);
  // MoveTo keeps the old altitude for one of 0 or less; the saved one is what was there.
  if (p->GetAlt() != coord.m_alt)
    p->SetCoord(coord, true);
  p->SetPosXY(pixel, true);
  p->SetLevel(level);
}

} // namespace

void BroadcastObjChanged(int32_t subCode, void* object, int32_t id)
{
  // The message is on the stack, so receivers can use it only during the Broadcast call.
  ObjChangedMsg_S msg;
  msg.m_subCode = subCode;
  msg.m_object = object;
  msg.m_id = id;
  NotifyHub_C::GetInstance()->Broadcast(0, kNotifyObjectChanged, &msg);
}

// ---- Styles and attributes ----

void StyleSnapshot_S::Take(qorvVStyle_C* style)
{
  // m_has records whether the object had its own style, so ApplyTo creates none where there was
  // none.
  m_has = style != nullptr;
  if (!style)
    return;
  m_name = i_OptText(style->GetName());
  m_iconName = i_OptText(style->GetIconName());
  m_fontName = i_OptText(style->GetFontName());
  m_patternName = i_OptText(style->GetPatternName());
  m_pattern = style->GetPattern();
  m_width = style->GetWidth();
  m_height = style->GetHeight();
  m_fontSize = style->GetFontSize();
  m_fColor = style->GetFColorPacked();
  m_bColor = style->GetBColorPacked();
  m_oColor = style->GetOColorPacked();
}

void StyleSnapshot_S::ApplyTo(qorvObject_C* object) const
{
  // A style is created only for a saved style and a non-null object; all fields are set before the
  // single save at the end.
  qorvVStyle_C* style = m_has && object ? CreateObjectVStyle(ObjGetPrjDB(object), object) : nullptr;
  if (!style)
    return;
  style->SetText(qorvVStyle_C::kWName, i_CText(m_name), false);
  style->SetText(qorvVStyle_C::kWIconName, i_CText(m_iconName), false);
  style->SetText(qorvVStyle_C::kWFontName, i_CText(m_fontName), false);
  style->SetText(qorvVStyle_C::kWPatternName, i_CText(m_patternName), false);
  style->SetWord(qorvVStyle_C::kWPattern, m_pattern, false);
  style->SetWord(qorvVStyle_C::kWWidth, m_width, false);
  style->SetWord(qorvVStyle_C::kWHeight, m_height, false);
  style->SetWord(qorvVStyle_C::kWFontSize, m_fontSize, false);
  // The packed colours are stored unsigned and written back as 32-bit words.
  style->SetWord(qorvVStyle_C::kWFColor, static_cast<int32_t>(m_fColor), false);
  style->SetWord(qorvVStyle_C::kWBColor, static_cast<int32_t>(m_bColor), false);
  style->SetWord(qorvVStyle_C::kWOColor, static_cast<int32_t>(m_oColor), false);
  ObjSaveToDb(style);
}

void AttrSnapshot_S::Take(const qorvObject_C* owner)
{
  // Cleared first, so a second Take replaces the values instead of adding to them.
  m_values.clear();
  zqPtrList_C list;
  ListOwnedValues(list, owner, nullptr);
  for (void* v : list) {
    auto* value = static_cast<qorvValue_C*>(v);
    // The definition is kept as a handle and resolved when applied; a null text becomes empty.
    m_values.emplace_back(ObjHandle_S::Of(value->GetValDef()), i_Text(value->GetText()));
  }
}

void AttrSnapshot_S::ApplyTo(qorvObject_C* owner) const
{
  PrjDB_C* prj = owner ? ObjGetPrjDB(owner) : nullptr;
  for (const auto& [def, text] : m_values) {
    // Values whose definition no longer resolves are skipped.
    if (auto* d = def.ResolveAs<qorvValDef_C>())
      PrjDB_C::AddValue(prj, text.c_str(), owner, d);
  }
}

// ---- Points ----

void WayPointSnapshot_S::Take(qorvWayPoint_C* point)
{
  *this = WayPointSnapshot_S();
  // The snapshot is reset first, so a null point leaves a snapshot of no point.
  if (!point)
    return;
  m_point = IdMapRegister(point);
  m_track = IdMapRegister(point->GetLine());
  m_coord = point->GetCoord();
  m_pixel = point->GetPosXY();
  m_mapId = point->GetMapId();
  m_level = point->GetLevel();
  // Without a log record, m_time and m_speed are not used when re-creating.
  m_hasLog = point->GetGPSLogData(m_time, m_speed);
  zqPtrList_C vps;
  point->ListVPs(vps);
  for (void* v : vps)
    m_links.push_back(i_TakeLink(static_cast<qorvVP_C*>(v)));
}

qorvWayPoint_C* WayPointSnapshot_S::GetLive() const
{
  return IdMapFindAs<qorvWayPoint_C>(m_point);
}

qorvLine_C* WayPointSnapshot_S::GetLiveTrack() const
{
  return IdMapFindAs<qorvLine_C>(m_track);
}

qorvWayPoint_C* WayPointSnapshot_S::Recreate(qorvWayPoint_C* pred)
{
  qorvLine_C* line = GetLiveTrack();
  PrjDB_C* prj = line ? ObjGetPrjDB(line) : nullptr;
  if (!prj)
    return nullptr;
  // A pred from another line is dropped, so the point goes in front instead.
  if (pred && pred->GetLineId() != line->GetId())
    pred = nullptr;
  qorvMap_C* map = i_Find<qorvMap_C>(line, kTypeMap, m_mapId);
  qorvWayPoint_C* p = nullptr;
  // Front only without pred when the line already has points; an empty line with no pred takes the
  // second branch with a null pred.
  const bool front = !pred && line->GetFirstWayPoint();
  if (front)
    p = m_hasLog ? qorvLine_C::AddWayPointWithLog(prj, line, m_pixel, m_coord, map, m_time, m_speed)
                 : qorvLine_C::AddWayPoint(prj, line, m_pixel, m_coord, map);
  else
    p = m_hasLog ? CreateWayPointInLineWithLog(prj, line, m_pixel, m_coord, map, pred, m_time, m_speed)
                 : CreateWayPointInLine(prj, line, m_pixel, m_coord, map, pred);
  if (p)
    i_Restored(p, line);
  return p;
}

void WayPointSnapshot_S::i_Restored(qorvWayPoint_C* p, qorvLine_C* line)
{
  p->SetLevel(m_level);
  IdMapReplace(m_point, p);
  for (const LinkSnapshot_S& l : m_links)
    i_RestoreLink(l, line, p, IdMapFindAs<qorvPOI_C>(l.m_poi));
}

qorvWayPoint_C* RecreatePointRun(std::vector<WayPointSnapshot_S>& points, qorvWayPoint_C* pred)
{
  qorvLine_C* line = points.empty() ? nullptr : points.front().GetLiveTrack();
  PrjDB_C* prj = line ? ObjGetPrjDB(line) : nullptr;
  // The batch path needs an open project, a pred in the first snapshot's line, and every snapshot
  // in that same line; any failure falls back to one point at a time.
  bool oneLine = prj && pred && pred->GetLineId() == line->GetId();
  for (std::size_t i = 1; oneLine && i < points.size(); ++i)
    oneLine = points[i].GetLiveTrack() == line;
  if (!oneLine) {
    for (WayPointSnapshot_S& s : points) {
      // A point that fails is skipped, and the next goes after the last one made.
      if (qorvWayPoint_C* p = s.Recreate(pred))
        pred = p;
    }
    return pred;
  }
  std::vector<TrackPointAt_S> in(points.size());
  for (std::size_t i = 0; i < points.size(); ++i) {
    const WayPointSnapshot_S& s = points[i];
    // The inputs keep the snapshot order; a map no longer live is passed as null.
    in[i] = {s.m_coord, s.m_pixel, i_Find<qorvMap_C>(line, kTypeMap, s.m_mapId), s.m_hasLog, s.m_time, s.m_speed};
  }
  std::vector<qorvWayPoint_C*> made(points.size());
  // One call inserts all points after pred; made[i] stays null for an entry that was not made.
  InsertWayPointsAfter(prj, line, pred, in.data(), in.size(), made.data());
  for (std::size_t i = 0; i < points.size(); ++i) {
    if (made[i]) {
      // Only made points get their level, id map entry and links, and pred follows the last one
      // made.
      points[i].i_Restored(made[i], line);
      pred = made[i];
    }
  }
  return pred;
}

void WayPointSnapshot_S::UndoMove()
{
  qorvWayPoint_C* p = GetLive();
  if (!p)
    return;
  // The current place is saved in m_other before the saved place is restored, so RedoMove can go
  // back to it; RedoMove therefore needs a preceding UndoMove.
  m_other = p->GetCoord();
  m_otherPixel = p->GetPosXY();
  i_SetPointPlace(p, m_coord, m_pixel, m_level);
}

void WayPointSnapshot_S::RedoMove()
{
  qorvWayPoint_C* p = GetLive();
  if (!p)
    return;
  i_SetPointPlace(p, m_other, m_otherPixel, 0);
}

void WayPointSnapshot_S::DeleteLive()
{
  // Does nothing when the point is no longer live.
  if (qorvWayPoint_C* p = GetLive())
    qorvLine_C::DeleteWayPoint(p);
}

// ---- Placemarks ----

void PlaceMarkSnapshot_S::Take(qorvPOI_C* poi)
{
  *this = PlaceMarkSnapshot_S();
  if (!poi)
    return;
  m_poi = IdMapRegister(poi);
  m_coord = poi->GetGeoPoint();
  m_mapPos = poi->GetMapPoint();
  m_mapId = poi->GetMapId();
  m_name = i_Text(poi->GetName());
  m_typeId = poi->GetTypeObjectId();
  // A placemark without its own style gives a style snapshot with m_has false.
  m_style.Take(FindObjectVStyle(ObjGetPrjDB(poi), poi));
  m_attrs.Take(poi);
  m_hasTime = GetTimeProperties(poi, m_time);
  zqPtrList_C vps;
  poi->ListVPs(vps);
  for (void* v : vps)
    m_links.push_back(i_TakeLink(static_cast<qorvVP_C*>(v)));
  m_photos = GetTrackPhotoLink()->PhotosOfPlacemark(poi);
  m_hasPhotoPos = GetTrackPhotoLink()->GetLinkedPhotoPosition(poi, m_photoPos);
}

qorvPOI_C* PlaceMarkSnapshot_S::GetLive() const
{
  return IdMapFindAs<qorvPOI_C>(m_poi);
}

qorvPOI_C* PlaceMarkSnapshot_S::Recreate()
{
  // The project comes from the recorded handle's database, since the placemark itself is gone.
  PrjDB_C* prj = i_PrjOf(m_poi);
  if (!prj)
    return nullptr;
  // Type and map are passed only if still live, else null.
  qorvPOI_C* poi = CreatePOIObject(prj, m_name.c_str(), i_Live<qorvType_C>(prj, kTypeType, m_typeId), m_mapPos,
                                   m_coord, i_Live<qorvMap_C>(prj, kTypeMap, m_mapId), false);
  if (!poi)
    return nullptr;
  // The recorded handle now names the new placemark, so anything that resolves it later finds this
  // one.
  IdMapReplace(m_poi, poi);
  m_style.ApplyTo(poi);
  m_attrs.ApplyTo(poi);
  if (m_hasTime)
    poi->SetTime(m_time);
  for (const LinkSnapshot_S& l : m_links)
    i_RestoreLink(l, IdMapFindAs<qorvLine_C>(l.m_line), IdMapFindAs<qorvWayPoint_C>(l.m_point), poi);
  for (const std::u16string& path : m_photos)
    GetTrackPhotoLink()->AttachPhoto(path, poi);
  if (m_hasPhotoPos)
    GetTrackPhotoLink()->SetLinkedPhotoPosition(poi, m_photoPos);
  return poi;
}

void PlaceMarkSnapshot_S::UndoMove()
{
  qorvPOI_C* poi = GetLive();
  if (!poi)
    return;
  m_other = poi->GetGeoPoint();
  m_otherMapPos = poi->GetMapPoint();
  // The current photo position is saved only when the snapshot had one.
  if (m_hasPhotoPos)
    GetTrackPhotoLink()->GetLinkedPhotoPosition(poi, m_otherPhotoPos);
  poi->SetMapPoint(m_mapPos);
  poi->SetGeoPoint(m_coord);
  if (m_hasPhotoPos)
    GetTrackPhotoLink()->SetLinkedPhotoPosition(poi, m_photoPos);
}

void PlaceMarkSnapshot_S::RedoMove()
{
  qorvPOI_C* poi = GetLive();
  if (!poi)
    return;
  poi->SetMapPoint(m_otherMapPos);
  poi->SetGeoPoint(m_other);
  if (m_hasPhotoPos)
    GetTrackPhotoLink()->SetLinkedPhotoPosition(poi, m_otherPhotoPos);
}

bool PlaceMarkSnapshot_S::DeleteLive()
{
  qorvPOI_C* poi = GetLive();
  if (!poi)
    return false;
  // Photos are removed first, while the placemark still exists.
  const bool photos = GetTrackPhotoLink()->RemovePhotosOfPlacemark(poi);
  // A placemark that belongs to a destination is removed with the destination; any other is
  // deleted with its links.
  if (DestRecord_C* dest = DestMgr_C::GetInstance()->FindByPlacemark(poi))
    DestMgr_C::GetInstance()->RemoveDest(dest);
  else
    DeletePOIWithLinks(poi);
  return photos;
}

// ---- Tracks ----

void TrackSnapshot_S::Take(qorvLine_C* line)
{
  *this = TrackSnapshot_S();
  if (!line)
    return;
  m_track = IdMapRegister(line);
  m_name = i_Text(line->GetName());
  m_typeId = line->GetTypeObjectId();
  m_mapId = line->GetMapId();
  m_group = IdMapRegister(line->GetParentLine());
  m_hasStart = GetTimeProperties(line, m_start);
  m_style.Take(FindObjectVStyle(ObjGetPrjDB(line), line));
  m_attrs.Take(line);
  qorvDB_C* db = ObjGetOwnerDb(line);
  // The database's point count caps the walk, so it ends even if the next links never reach the
  // track's last point.
  const uint32_t limit = db ? db->CountObjects(kTypeWayPoint, true) : 0;
  for (qorvWayPoint_C* p = line->GetFirstWayPoint(); p && m_points.size() < limit; p = p->GetNextWayPoint(-1)) {
    m_points.emplace_back();
    m_points.back().Take(p);
    // The walk stops at the point whose id is the track's last, even if a next point follows it.
    if (p->GetId() == line->GetLastWPId())
      break;
  }
}

qorvLine_C* TrackSnapshot_S::Recreate()
{
  PrjDB_C* prj = i_PrjOf(m_track);
  if (!prj)
    return nullptr;
  qorvLine_C* line = CreateLineObject(prj, m_name.c_str(), i_Live<qorvType_C>(prj, kTypeType, m_typeId),
                                      i_Live<qorvMap_C>(prj, kTypeMap, m_mapId), IdMapFindAs<qorvLine_C>(m_group));
  if (!line)
    return nullptr;
  IdMapReplace(m_track, line);
  m_style.ApplyTo(line);
  m_attrs.ApplyTo(line);
  qorvWayPoint_C* pred = nullptr;
  // Points are re-created one at a time, each after the last one made, the first in front.
  for (WayPointSnapshot_S& s : m_points) {
    if (qorvWayPoint_C* p = s.Recreate(pred))
      pred = p;
  }
  // The saved start is written after all points are in, so it is the value the track ends with.
  if (m_hasStart)
    line->SetStartTime(m_start);
  return line;
}
