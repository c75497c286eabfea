// trackCmdObj_C.cpp: the bodies of the track commands (trackCmdObj_C.h). Headless tracks
// layer. Point edits work on the points visible at a zoom level: the points hidden
// between an edited point and its visible neighbours are deleted with it, each into the
// edit's undo record, so that one undo puts them back.
#include "app/tracks/trackCmdObj_C.h"

#include <cmath>
#include <vector>

#include "app/logger/DestMgr_C.h"
#include "app/map/ZoomProjection_C.h"
#include "app/shell/NotifyHub_C.h"
#include "app/shell/ShellUi_V.h"
#include "app/shell/UndoObj_V.h"
#include "app/shell/cmdMgr_C.h"
#include "app/tracks/DriftFilter.h"
#include "app/tracks/TrackEvents.h"
#include "app/tracks/TrackPhotoLink_V.h"
#include "app/tracks/TrackUndo.h"
#include "base/zqSys/zqPtrList_C.h"
#include "projdb/PrjDB_C.h"
#include "projdb/project/PrjMgr_C.h"
#include "projdb/qorvDB_C.h"
#include "projdb/qorvPOI_C.h"
#include "projdb/qorvType_C.h"
#include "projdb/qorvVP_C.h"
#include "projdb/qorvVStyle_C.h"
#include "projdb/qorvValue_C.h"
#include "projdb/track/qorvLine_C.h"
#include "projdb/track/qorvWayPoint_C.h"

namespace
{

// Gives the kind word that the journal stores under "objectType": a placemark, a track point or a
// track. A null object is treated as type 0, and it and any other type give null, so callers leave
// "objectType" out for them. i_KindOf further down turns these same three words back into type ids
// on replay.
const char16_t* i_KindText(const qorvObject_C* o)
{
  switch (o ? o->GetTypeId() : 0) {
  case kTypePOI:
    return u"placemark";
  case kTypeWayPoint:
    return u"waypoint";
  case kTypeLine:
    return u"track";
  default:
    return nullptr;
  }
}

int i_Level(int zoomLevel)
{
  // A level outside 0..ZOOM_MAX_LEVEL, such as kCurrentZoomLevel (-1), becomes the projection's
  // present level. The commands journal the resolved number rather than -1, so a replay works at
  // the same level even if the map has been zoomed since.
  return zoomLevel >= 0 && zoomLevel <= ZOOM_MAX_LEVEL ? zoomLevel : ZoomProjection_C::GetInstance()->GetLevel();
}

bool i_CoordOk(const GeoPoint_S& c)
{
  // NaN and infinities fail isfinite. Altitude only needs to be finite, while longitude must lie
  // in [-180, 180] and latitude in [-90, 90]. For example, (181, 10, 0) is refused and (180, -90,
  // 5000) passes.
  return std::isfinite(c.m_lon) && std::isfinite(c.m_lat) && std::isfinite(c.m_alt) && c.m_lon >= -180.0 &&
         c.m_lon <= 180.0 && c.m_lat >= -90.0 && c.m_lat <= 90.0;
}

IntPoint_S i_Pixel(const GeoPoint_S& c)
{
  // The pixel comes from the projection singleton's present state, not from the level the edit was
  // given.
  int x = 0, y = 0;
  ZoomProjection_C::GetInstance()->GeoToPixel(c.m_lon, c.m_lat, &x, &y);
  return IntPoint_S(x, y);
}

void i_AddCoord(JsonValue_C& args, const GeoPoint_S& c)
{
  // The member names alt, lat and lng are the ones i_MoveEntry reads back through i_Sub and
  // i_Double.
  auto coord = std::make_unique<JsonValue_C>();
  coord->SetObject();
  coord->AddMember(u"alt", std::make_unique<JsonValue_C>(c.m_alt));
  coord->AddMember(u"lat", std::make_unique<JsonValue_C>(c.m_lat));
  coord->AddMember(u"lng", std::make_unique<JsonValue_C>(c.m_lon));
  args.AddMember(u"coord", std::move(coord));
}

std::unique_ptr<JsonValue_C> i_ObjectRef(const qorvObject_C* o)
{
  // A null object or one of an unknown kind still gives an object, but an empty one with no
  // objectId or objectType, so every list entry keeps its place in the journalled array.
  auto ref = std::make_unique<JsonValue_C>();
  ref->SetObject();
  if (const char16_t* kind = i_KindText(o)) {
    CmdArgAddInt(*ref, u"objectId", o->GetId());
    CmdArgAddText(*ref, u"objectType", kind);
  }
  return ref;
}

// The points strictly between from (the track's start when null) and to, in track order.
std::vector<qorvWayPoint_C*> i_Between(qorvLine_C* line, qorvWayPoint_C* from, qorvWayPoint_C* to)
{
  std::vector<qorvWayPoint_C*> pts;
  // With no visible point before `to`, the run starts at the track's first point.
  // GetNextWayPoint(-1) steps through the points of the track in order.
  qorvWayPoint_C* p = from ? from->GetNextWayPoint(-1) : line->GetFirstWayPoint();
  // The walk stops at `to`, at the track's end, or on coming back round to `from`.
  for (; p && p != to && p != from; p = p->GetNextWayPoint(-1))
    pts.push_back(p);
  return pts;
}

// Deletes the points hidden at the level around the point into the record.
void i_DeleteHidden(WayPointEditUndo_C& record, qorvWayPoint_C* point, int level)
{
  qorvLine_C* line = point->GetLine();
  // The nearest point before this one that is visible at the level. It is null when the point is
  // the first visible one, and the before run then starts at the track's first point.
  qorvWayPoint_C* prev = point->FindPrevAtLevel(level);
  // The previous visible point is recorded first because i_RecreateAround puts the before run back
  // right after it.
  record.SetPrev(prev);
  // Each run is recorded whole before it goes: deleting a point moves its links to the
  // point before the run, never onto a later point of the run.
  const std::vector<qorvWayPoint_C*> before = i_Between(line, prev, point);
  for (qorvWayPoint_C* p : before)
    record.AddBefore(p);
  // For example, take a track A B C D E where only A, C and E are visible at the level. Editing C
  // gives prev = A and before = [B], which is deleted here. Then next = E and after = [D], which
  // is deleted below, so the track becomes A C E and one undo restores B and D.
  qorvLine_C::DeleteWayPointRun(before.data(), before.size());
  // Looked up after the before run has gone. If it is null, the after run reaches to the track's
  // end.
  qorvWayPoint_C* next = point->GetNextWayPoint(level);
  std::vector<qorvWayPoint_C*> after;
  for (qorvWayPoint_C* p = point->GetNextWayPoint(-1); p && p != next; p = p->GetNextWayPoint(-1))
    after.push_back(p);
  for (qorvWayPoint_C* p : after)
    record.AddAfter(p);
  // An empty run passes a size of 0, which is the case when the point's neighbours are already
  // visible.
  qorvLine_C::DeleteWayPointRun(after.data(), after.size());
}

qorvObject_C* i_Find(uint8_t type, int64_t id)
{
  PrjDB_C* prj = PrjMgr_C::GetInstance()->GetPrjDB();
  // Journal ids outside 1..UINT32_MAX, or a call with no project open, give null, so a bad id
  // becomes a refused command instead of a truncated lookup.
  if (!prj || id <= 0 || id > UINT32_MAX)
    return nullptr;
  qorvObject_C* o = prj->FindObject(type, static_cast<uint32_t>(id));
  // An object that has been deleted but can still be found counts as missing, so a replay never
  // edits it.
  return o && !o->IsDeleted() ? o : nullptr;
}

} // namespace

bool IsBareFileName(const std::u16string& name)
{
  // For example, "pin.png" passes, while "../pin.png" fails on '/', "a\tb" fails on the control
  // character 0x09, and ".." fails on its own.
  if (name.empty() || name == u"." || name == u"..")
    return false;
  for (char16_t c : name) {
    if (c == u'/' || c == u'\\' || c < 0x20 || c == 0x7F)
      return false;
  }
  return true;
}

trackCmdObj_C::trackCmdObj_C()
{
  // The id returned here is the sender that i_Broadcast uses and that GetSenderId hands out. The
  // destructor gives it back.
  m_notifyId = NotifyHub_C::GetInstance()->AddListener(EmptyHandler, this);
}

trackCmdObj_C::~trackCmdObj_C()
{
  NotifyHub_C::GetInstance()->RemoveListener(m_notifyId);
}

trackCmdObj_C* trackCmdObj_C::GetInstance()
{
  // This is a function-local static: it is built on the first call and destroyed at process exit,
  // and that exit is when the listener is removed.
  static trackCmdObj_C s_obj;
  return &s_obj;
}

void trackCmdObj_C::i_Broadcast(int32_t code, void* data)
{
  // Every command broadcast goes out with this object's own sender id. The panes' edits further
  // down instead pass the caller's id or -1.
  NotifyHub_C::GetInstance()->Broadcast(m_notifyId, code, data);
}

void trackCmdObj_C::i_ObjChanged(int32_t subCode, void* object, int32_t id)
{
  // An id is only passed for removals, where the object is already gone and m_object is null.
  // Otherwise it is left at 0.
  ObjChangedMsg_S msg;
  msg.m_subCode = subCode;
  msg.m_object = object;
  msg.m_id = id;
  i_Broadcast(kNotifyObjectChanged, &msg);
}

// ---- splitTrack, mergeTrack ----

CmdResult_S* trackCmdObj_C::SplitTrack(qorvWayPoint_C* wayPoint)
{
  // The result is shared by every call, so the pointer returned stays valid but is overwritten by
  // the next SplitTrack.
  static CmdResult_S s_result;
  CmdBegin(s_result);
  // A null point returns before RecordCmd, so a refused split writes no journal line.
  if (!wayPoint)
    return &s_result;
  JsonValue_C args;
  args.SetObject();
  CmdArgAddInt(args, u"wayPointId", wayPoint->GetId());
  cmdMgr_C::GetInstance()->RecordCmd(u"splitTrack", args);
  WayPointSnapshot_S snapshot;
  // The snapshot is taken before the split because the split changes the point and the track it
  // belongs to.
  snapshot.Take(wayPoint);
  // The old track is taken before the split; afterwards the point may belong to `added`.
  qorvLine_C* old = wayPoint->GetLine();
  qorvLine_C* added = nullptr;
  const bool ok = SplitLineAtWayPoint(wayPoint, &added);
  // A failed split pushes nothing but still broadcasts a change and a selection, which then
  // carries a null track.
  if (ok && added)
    PushUndoObj(new SplitTrackUndo_C(added, old, snapshot));
  i_ObjChanged(kObjChangedMany, nullptr);
  TrackSelectedMsg_S selected{added, 1};
  i_Broadcast(kNotifyTrackSelected, &selected);
  return CmdEnd(s_result, ok);
}

CmdResult_S* trackCmdObj_C::MergeTrack(zqPtrList_C& tracks)
{
  static CmdResult_S s_result;
  CmdBegin(s_result);
  JsonValue_C args;
  args.SetObject();
  std::vector<int32_t> ids;
  for (void* t : tracks)
    ids.push_back(t ? static_cast<int32_t>(static_cast<qorvLine_C*>(t)->GetId()) : 0);
  CmdArgAddIntArray(args, u"trackIdList", ids);
  cmdMgr_C::GetInstance()->RecordCmd(u"mergeTrack", args);
  qorvLine_C* merged = MergeLines(tracks);
  // The journal line has already been written, so a merge that produces no track is recorded and
  // reported as "false".
  if (!merged)
    return CmdEnd(s_result, false);
  i_ObjChanged(kObjChangedMany, nullptr);
  TrackSelectedMsg_S selected{merged, 1};
  i_Broadcast(kNotifyTrackSelected, &selected);
  // A merge cannot be taken back, nor anything before it.
  ClearUndoStacks();
  return CmdEnd(s_result, true);
}

// ---- moveObject ----

CmdResult_S* trackCmdObj_C::MoveObject(qorvObject_C* object, const GeoPoint_S& coord, int zoomLevel)
{
  static CmdResult_S s_result;
  CmdBegin(s_result);
  // Every check here comes before the journal line, so a refused move is never recorded.
  if (!object || object->IsDeleted() || !i_CoordOk(coord))
    return &s_result;
  // The level is resolved before it is journalled; see i_Level.
  const int level = i_Level(zoomLevel);
  JsonValue_C args;
  args.SetObject();
  i_AddCoord(args, coord);
  CmdArgAddInt(args, u"objectId", object->GetId());
  if (const char16_t* kind = i_KindText(object))
    CmdArgAddText(args, u"objectType", kind);
  CmdArgAddInt(args, u"zoomLevel", level);
  cmdMgr_C::GetInstance()->RecordCmd(u"moveObject", args);
  // As<> gives null for other kinds, so a placemark is handled here and a track point below.
  if (auto* poi = object->As<qorvPOI_C>()) {
    i_MovePlacemark(poi, coord);
    return CmdEnd(s_result, true);
  }
  // A track point that belongs to no track falls through with a track: it is journalled but not
  // moved, and the result is not ended.
  if (auto* point = object->As<qorvWayPoint_C>(); point && point->GetLine()) {
    i_MovePoint(point, coord, level);
    return CmdEnd(s_result, true);
  }
  return &s_result;  // a track is not moved
}

void trackCmdObj_C::i_MovePlacemark(qorvPOI_C* poi, const GeoPoint_S& coord)
{
  // The record is made before the change so that its snapshot holds the old position.
  PushUndoObj(new MovePlaceMarkUndo_C(poi));
  poi->SetMapPoint(i_Pixel(coord));
  poi->SetGeoPoint(coord);
  // Photos linked to the placemark are moved to the new coordinate along with it.
  GetTrackPhotoLink()->SetLinkedPhotoPosition(poi, coord);
  i_ObjChanged(kObjChangedMany, poi);
}

bool trackCmdObj_C::i_MovePoint(qorvWayPoint_C* point, const GeoPoint_S& coord, int level)
{
  // The record snapshots the point before SetPosXY and MoveTo change it.
  auto* record = new MoveWayPointUndo_C(point);
  qorvVP_C* vp = point->GetFirstVP();
  qorvPOI_C* carried = vp ? vp->GetPOI() : nullptr;
  record->SetCarried(carried);
  const IntPoint_S pixel = i_Pixel(coord);
  point->SetPosXY(pixel, true);
  point->MoveTo(coord);
  // The point has already moved when its hidden neighbours are found and deleted. The record is
  // pushed only after they are all in it, so a single undo restores the move and the deleted
  // points together.
  i_DeleteHidden(*record, point, level);
  PushUndoObj(record);
  // The carried placemark takes the point's stored coordinate after MoveTo, not the `coord`
  // argument.
  if (carried) {
    carried->SetMapPoint(pixel);
    carried->SetGeoPoint(point->GetCoord());
  }
  i_ObjChanged(kObjWaypointMoved, point->GetLine());
  return true;
}

// ---- removeObject ----

CmdResult_S* trackCmdObj_C::RemoveObject(zqPtrList_C& objects, int zoomLevel)
{
  static CmdResult_S s_result;
  CmdBegin(s_result);
  // An empty list is refused before the wait cursor appears and before anything is journalled.
  if (objects.GetCount() == 0)
    return &s_result;
  UiWaitCursor_C wait;
  const int level = i_Level(zoomLevel);
  JsonValue_C args;
  args.SetObject();
  auto ary = std::make_unique<JsonValue_C>();
  ary->SetArray();
  // References are built for every entry, including null and already deleted ones, before anything
  // is removed.
  for (void* o : objects)
    ary->Append(i_ObjectRef(static_cast<qorvObject_C*>(o)));
  args.AddMember(u"objectAry", std::move(ary));
  CmdArgAddInt(args, u"zoomLevel", level);
  cmdMgr_C::GetInstance()->RecordCmd(u"removeObject", args);
  // Every removal helper calls UndoBatchCount after its push, so the batch groups all the records
  // of this call into one undo step.
  UndoBatchReset();
  std::vector<qorvLine_C*> touched;
  for (void* v : objects) {
    auto* o = static_cast<qorvObject_C*>(v);
    if (!o || o->IsDeleted())
      continue;  // gone with an object before it in the list
    if (auto* poi = o->As<qorvPOI_C>()) {
      i_RemovePlacemark(poi);
    } else if (auto* point = o->As<qorvWayPoint_C>()) {
      qorvLine_C* line = point->GetLine();
      // A track is marked as touched only while it survives. When the removal takes the whole
      // track, i_RemoveTrack has already broadcast that.
      if (line && i_RemovePoint(point, level))
        touched.push_back(line);
    } else if (auto* line = o->As<qorvLine_C>(); line && !line->IsGroup()) {
      i_RemoveTrack(line);
    }
  }
  // Each touched track is announced once, and not at all if a later entry deleted it. For example,
  // the list [L1, L2, L1] with L2 later removed gives one message, for L1.
  for (std::size_t i = 0; i < touched.size(); ++i) {
    bool seen = touched[i]->IsDeleted();
    for (std::size_t j = 0; j < i && !seen; ++j)
      seen = touched[j] == touched[i];
    if (!seen)
      i_ObjChanged(kObjLinePointsRemoved, touched[i]);
  }
  objects.RemoveAll();
  UndoBatchEnd();
  return CmdEnd(s_result, true);
}

void trackCmdObj_C::i_RemovePlacemark(qorvPOI_C* poi)
{
  // The id is read now because the placemark is gone once this method returns.
  const auto id = static_cast<int32_t>(poi->GetId());
  PushUndoObj(new RemovePlaceMarkUndo_C(poi));
  UndoBatchCount();
  if (GetTrackPhotoLink()->RemovePhotosOfPlacemark(poi)) {
    int32_t removed = 1;
    i_Broadcast(kNotifyPhotoListChanged, &removed);
  }
  // A placemark that is a destination is removed through the destination manager. Any other
  // placemark is deleted together with its links.
  if (DestRecord_C* dest = DestMgr_C::GetInstance()->FindByPlacemark(poi))
    DestMgr_C::GetInstance()->RemoveDest(dest);
  else
    DeletePOIWithLinks(poi);
  i_ObjChanged(kObjPlacemarkRemoved, nullptr, id);
}

bool trackCmdObj_C::i_RemovePoint(qorvWayPoint_C* point, int level)
{
  // The track is taken before DeleteWayPoint removes the point from it.
  qorvLine_C* line = point->GetLine();
  auto* record = new RemoveWayPointUndo_C(point);
  // The hidden neighbours go first, while the point can still find its visible neighbours. The
  // point itself goes after them.
  i_DeleteHidden(*record, point, level);
  qorvLine_C::DeleteWayPoint(point);
  PushUndoObj(record);
  UndoBatchCount();
  zqPtrList_C visible;
  // The visible points left at the level are counted. For example, three visible points with the
  // middle one removed leave two, and the track stays. One or none left means the track is removed
  // with its own record, inside the same undo batch.
  if (line->CollectWayPoints(visible, false, level) > 1)
    return true;
  i_RemoveTrack(line);
  return false;
}

void trackCmdObj_C::i_RemoveTrack(qorvLine_C* track)
{
  // The id is read before DeleteLineTree, for the removal broadcast that follows.
  const auto id = static_cast<int32_t>(track->GetId());
  PushUndoObj(new RemoveTrackUndo_C(track));
  UndoBatchCount();
  DeleteLineTree(track, false);
  i_ObjChanged(kObjLineRemoved, nullptr, id);
}

// ---- objectProperty ----

namespace
{

void i_SetDescription(qorvPOI_C* poi, const std::u16string& text)
{
  qorvType_C* type = poi->GetTypeObject();
  PrjDB_C* prj = ObjGetPrjDB(poi);
  // Without a type or a project there is nowhere to hold a description, so nothing changes.
  if (!type || !prj)
    return;
  zqPtrList_C defs;
  type->ListValDefs(defs, false);
  qorvValDef_C* def = nullptr;
  // The value definition is found by its name "Description" among the type's definitions.
  for (void* d : defs) {
    auto* vd = static_cast<qorvValDef_C*>(d);
    if (vd->GetName() && std::u16string(vd->GetName()) == u"Description") {
      def = vd;
      break;
    }
  }
  qorvValue_C* value = def ? def->FindPOIValue(poi) : nullptr;
  // Text that is the same as the stored text changes nothing.
  if (value && value->GetText() && text == value->GetText())
    return;
  // An empty description on a type with no Description definition creates no definition.
  if (!def && text.empty())
    return;
  if (!def)
    def = PrjDB_C::AddValDef(prj, u"Description", type, qorvValDef_C::kDescription, false);
  // A missing value is created holding the text. The SetText below then covers an existing value
  // as well.
  if (def && !value)
    value = PrjDB_C::AddValue(prj, text.c_str(), poi, def);
  if (value)
    value->SetText(text.c_str());
}

} // namespace

CmdResult_S* trackCmdObj_C::ObjectProperty(const ObjectInfo_S& info, qorvObject_C* object)
{
  static CmdResult_S s_result;
  CmdBegin(s_result);
  // A deleted object or one that is not a placemark gives null, and the call is refused.
  auto* poi = object && !object->IsDeleted() ? object->As<qorvPOI_C>() : nullptr;
  // An icon name becomes a file name in the project's icon folder.
  if (!poi || (!info.m_iconName.empty() && !IsBareFileName(info.m_iconName)))
    return &s_result;
  JsonValue_C args;
  args.SetObject();
  CmdArgAddInt(args, u"objectId", poi->GetId());
  auto fields = std::make_unique<JsonValue_C>();
  fields->SetObject();
  // All three texts are journalled, even when they are empty and leave the placemark as it was.
  CmdArgAddText(*fields, u"description", info.m_description.c_str());
  CmdArgAddText(*fields, u"iconName", info.m_iconName.c_str());
  CmdArgAddText(*fields, u"name", info.m_name.c_str());
  args.AddMember(u"objectInfo", std::move(fields));
  CmdArgAddText(args, u"objectType", u"placemark");
  cmdMgr_C::GetInstance()->RecordCmd(u"objectProperty", args);
  // A placemark with no name counts as different, so it takes any non-empty name it is given.
  if (!info.m_name.empty() && (!poi->GetName() || info.m_name != poi->GetName()))
    poi->SetName(info.m_name.c_str(), true);
  i_SetDescription(poi, info.m_description);
  if (!info.m_iconName.empty()) {
    // The icon changes only when the placemark has a style.
    if (qorvVStyle_C* style = FindObjectVStyle(ObjGetPrjDB(poi), poi))
      style->SetIconName(info.m_iconName.c_str());
  }
  i_ObjChanged(kObjChangedMany, poi);
  return CmdEnd(s_result, true);
}

// ---- The panes' edits ----

void trackCmdObj_C::DeleteTracks(zqPtrList_C& tracks, int32_t senderId)
{
  for (void* t : tracks) {
    // A track already deleted by an earlier entry, or a null entry, is skipped.
    auto* line = static_cast<qorvLine_C*>(t);
    if (!line || line->IsDeleted())
      continue;
    ObjChangedMsg_S msg;
    msg.m_subCode = kObjLineRemoved;
    // The id is taken before the deletion. m_object stays null because the track is gone by the
    // time the message is sent.
    msg.m_id = static_cast<int32_t>(line->GetId());
    DeleteLineTree(line, false);
    // The message goes out under the caller's sender id, unlike command broadcasts, which use this
    // object's id.
    NotifyHub_C::GetInstance()->Broadcast(senderId, kNotifyObjectChanged, &msg);
  }
  // The stacks are emptied even when every entry was skipped.
  ClearUndoStacks();
}

int32_t trackCmdObj_C::CorrectDrift(qorvLine_C* track)
{
  // No track or a deleted track returns 0 before anything is filtered or cleared.
  if (!track || track->IsDeleted())
    return 0;
  zqPtrList_C stops;
  // RunDriftFilter fills `stops` with the stop placemarks that the messages below announce.
  const int32_t count = RunDriftFilter(track, &stops, true);
  ClearUndoStacks();
  ObjChangedMsg_S msg;
  msg.m_subCode = kObjLinePointsRemoved;
  msg.m_object = track;
  NotifyHub_C::GetInstance()->Broadcast(-1, kNotifyObjectChanged, &msg);
  for (void* p : stops) {
    ObjChangedMsg_S added;
    added.m_subCode = kObjPlacemarkAdded;
    added.m_object = p;
    NotifyHub_C::GetInstance()->Broadcast(-1, kNotifyObjectChanged, &added);
  }
  return count;
}

namespace
{

void i_TrackEdited(qorvLine_C* track, int32_t senderId)
{
  ObjChangedMsg_S msg;
  msg.m_subCode = kObjChangedMany;
  msg.m_object = track;
  // The message is sent under the caller's sender id, with the whole track as the changed object.
  NotifyHub_C::GetInstance()->Broadcast(senderId, kNotifyObjectChanged, &msg);
}

} // namespace

void trackCmdObj_C::RenameTrack(qorvLine_C* track, const char16_t* name, int32_t senderId)
{
  if (!track || track->IsDeleted())
    return;
  // A null name stores an empty name.
  track->SetName(name ? name : u"");
  i_TrackEdited(track, senderId);
}

void trackCmdObj_C::SetTrackColour(qorvLine_C* track, int r, int g, int b, int32_t senderId)
{
  // Without a live track and its style, nothing is changed or sent.
  qorvVStyle_C* style = track && !track->IsDeleted() ? FindObjectVStyle(ObjGetPrjDB(track), track) : nullptr;
  if (!style)
    return;
  // The colour is always stored fully opaque (alpha 255).
  style->SetFColor(r, g, b, 255);
  i_TrackEdited(track, senderId);
}

void trackCmdObj_C::SetTrackWidth(qorvLine_C* track, int32_t width, int32_t senderId)
{
  qorvVStyle_C* style = track && !track->IsDeleted() ? FindObjectVStyle(ObjGetPrjDB(track), track) : nullptr;
  if (!style)
    return;
  style->SetWidth(width);
  i_TrackEdited(track, senderId);
}

// ---- Registered entries ----

namespace
{

uint8_t i_KindOf(const zqStrW_C& text)
{
  // A null text is read as empty. Empty or unknown words give 0, which the entries treat as a
  // refusal.
  const std::u16string t = text.GetText() ? text.GetText() : u"";
  if (t == u"placemark")
    return kTypePOI;
  if (t == u"waypoint")
    return kTypeWayPoint;
  if (t == u"track")
    return kTypeLine;
  return 0;
}

// The journalled level, or the current one when the line has none.
int i_ZoomArg(JsonValue_C* args)
{
  // The member is looked up directly so that a missing "zoomLevel" can be told apart from a
  // journalled one. It becomes kCurrentZoomLevel, which i_Level then resolves.
  const JsonObject_T* members = args ? args->GetMembers() : nullptr;
  if (!members || members->find(u"zoomLevel") == members->end())
    return kCurrentZoomLevel;
  return static_cast<int>(CmdArgInt(args, u"zoomLevel"));
}

double i_Double(JsonValue_C* obj, const char16_t* name)
{
  // A missing object or member reads as 0.0. A line with no "coord" at all therefore moves the
  // object to (0, 0, 0), which i_CoordOk accepts.
  const JsonObject_T* members = obj ? obj->GetMembers() : nullptr;
  const auto it = members ? members->find(name) : JsonObject_T::const_iterator();
  return members && it != members->end() ? it->second->GetDouble(0.0) : 0.0;
}

JsonValue_C* i_Sub(JsonValue_C* args, const char16_t* name)
{
  // A missing container or member gives null, which i_Double and CmdArgText are then handed.
  const JsonObject_T* members = args ? args->GetMembers() : nullptr;
  const auto it = members ? members->find(name) : JsonObject_T::const_iterator();
  return members && it != members->end() ? it->second.get() : nullptr;
}

CmdResult_S* i_Refused()
{
  // A refused entry has its own shared result, which is begun but never ended, and it writes no
  // journal line.
  static CmdResult_S s_result;
  CmdBegin(s_result);
  return &s_result;
}

CmdResult_S* i_SplitEntry(JsonValue_C* args)
{
  // i_Find gives null for a missing or deleted point, and SplitTrack then refuses.
  qorvObject_C* o = i_Find(kTypeWayPoint, CmdArgInt(args, u"wayPointId"));
  return trackCmdObj_C::GetInstance()->SplitTrack(o ? o->As<qorvWayPoint_C>() : nullptr);
}

// Repeated ids, groups and tracks without points are left out: a repeat would append a
// track to itself, and the others have nothing to give.
CmdResult_S* i_MergeEntry(JsonValue_C* args)
{
  zqPtrList_C tracks;
  std::vector<qorvLine_C*> seen;
  // For example, [5, 5, 7] merges tracks 5 and 7, and an id naming a group or a track with no
  // points is dropped.
  for (int64_t id : CmdArgIntList(args, u"trackIdList")) {
    qorvObject_C* o = i_Find(kTypeLine, id);
    auto* line = o ? o->As<qorvLine_C>() : nullptr;
    if (!line || line->IsGroup() || line->GetFirstWPId() == 0)
      continue;
    if (std::find(seen.begin(), seen.end(), line) != seen.end())
      continue;
    seen.push_back(line);
    tracks.AddTail(line);
  }
  return trackCmdObj_C::GetInstance()->MergeTrack(tracks);
}

CmdResult_S* i_MoveEntry(JsonValue_C* args)
{
  // An unknown or missing kind refuses the move without journalling.
  const uint8_t kind = i_KindOf(CmdArgText(args, u"objectType"));
  if (kind == 0)
    return i_Refused();
  JsonValue_C* coord = i_Sub(args, u"coord");
  // GeoPoint_S takes longitude first, then latitude, then altitude.
  const GeoPoint_S c(i_Double(coord, u"lng"), i_Double(coord, u"lat"), i_Double(coord, u"alt"));
  return trackCmdObj_C::GetInstance()->MoveObject(i_Find(kind, CmdArgInt(args, u"objectId")), c, i_ZoomArg(args));
}

CmdResult_S* i_RemoveEntry(JsonValue_C* args)
{
  zqPtrList_C objects;
  // One element of an unknown kind refuses the whole removal, even after earlier elements have
  // been found. AddHead builds the list in reverse journal order, so [a, b, c] is removed as c, b,
  // a.
  if (const JsonArray_T* ary = CmdArgArray(args, u"objectAry")) {
    for (const auto& element : *ary) {
      const uint8_t kind = i_KindOf(CmdArgText(element.get(), u"objectType"));
      if (kind == 0)
        return i_Refused();
      if (qorvObject_C* o = i_Find(kind, CmdArgInt(element.get(), u"objectId")))
        objects.AddHead(o);
    }
  }
  return trackCmdObj_C::GetInstance()->RemoveObject(objects, i_ZoomArg(args));
}

CmdResult_S* i_PropertyEntry(JsonValue_C* args)
{
  // objectProperty only applies to placemarks.
  if (i_KindOf(CmdArgText(args, u"objectType")) != kTypePOI)
    return i_Refused();
  JsonValue_C* fields = i_Sub(args, u"objectInfo");
  ObjectInfo_S info;
  info.m_name = CmdArgText(fields, u"name").GetText();
  info.m_description = CmdArgText(fields, u"description").GetText();
  info.m_iconName = CmdArgText(fields, u"iconName").GetText();
  return trackCmdObj_C::GetInstance()->ObjectProperty(info, i_Find(kTypePOI, CmdArgInt(args, u"objectId")));
}

// This maps each journalled command name to its entry. Undo and redo use the shared entries.
const CmdEntry_S kTrackCmdTable[] = {
  {u"splitTrack", i_SplitEntry},   {u"mergeTrack", i_MergeEntry},     {u"moveObject", i_MoveEntry},
  {u"removeObject", i_RemoveEntry}, {u"objectProperty", i_PropertyEntry}, {u"undo", UndoCmdEntry},
  {u"redo", RedoCmdEntry},
};

} // namespace

void trackCmdObj_C::RegisterCmds()
{
  // The flag makes a second call a no-op, so the table is never added twice.
  if (m_bRegistered)
    return;
  m_bRegistered = true;
  cmdMgr_C::GetInstance()->AddCmdTable(static_cast<int32_t>(std::size(kTrackCmdTable)), kTrackCmdTable);
}
