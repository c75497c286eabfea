// qorvPOI_C.cpp: placemarks: creation, their values, links and line links, their time in
// the "t1"/"t2" properties (or their line link's GPS time), deletion with everything that
// hangs on them, and their time order. Project database layer. Links are found in
// memory (through the database's link index), never by reading the file.
#include "projdb/qorvPOI_C.h"

#include <algorithm>
#include <vector>

#include "base/zqSys/zqPtrList_C.h"
#include "projdb/PrjDB_C.h"
#include "projdb/qorvDB_C.h"
#include "projdb/qorvFile_C.h"
#include "projdb/qorvMap_C.h"
#include "projdb/qorvModelFind.h"
#include "projdb/qorvType_C.h"
#include "projdb/qorvVP_C.h"
#include "projdb/qorvVStyle_C.h"
#include "projdb/qorvValue_C.h"
#include "projdb/track/qorvWayPoint_C.h"

int32_t qorvPOI_C::ListValues(zqPtrList_C& list, const qorvType_C* type) const
{
  return ListOwnedValues(list, this, type);
}

// Scans every live line-link object in the database and keeps those whose placemark id equals this
// one, so the cost grows with the number of line links and not with this placemark's own. Without
// an owning database the list is left as it was and 0 is returned.
int32_t qorvPOI_C::ListVPs(zqPtrList_C& list) const
{
  const qorvDB_C* db = ObjGetOwnerDb(this);
  if (!db)
    return 0;
  int32_t count = 0;
  for (qorvObject_C* o = db->FirstLive(kTypeVP); o; o = db->NextLive(o)) {
    auto* vp = o->As<qorvVP_C>();
    if (vp && vp->GetPOIId() == GetId()) {
      list.AddTail(vp);
      ++count;
    }
  }
  return count;
}

int32_t qorvPOI_C::ListFiles(zqPtrList_C& list, uint8_t fileKind) const
{
  qorvDB_C* db = ObjGetOwnerDb(this);
  if (!db)
    return 0;
  zqPtrList_C links;
  // Collects the file links tied to this placemark's id; the file objects are then taken from each
  // link's end.
  db->ListLinks(links, kTypeFTag, kTypePOI, GetId(), 0, 0);
  int32_t count = 0;
  for (void* l : links) {
    // A link whose end has no file is skipped, and fileKind 0 accepts every kind, so the count
    // returned is the number of files added, which can be lower than the number of links.
    qorvFile_C* file = static_cast<qorvLink_C*>(l)->GetEndFile();
    if (!file || (fileKind != 0 && file->GetFileKind() != fileKind))
      continue;
    list.AddTail(file);
    ++count;
  }
  return count;
}

int32_t qorvPOI_C::ListFileLinks(zqPtrList_C& list) const
{
  qorvDB_C* db = ObjGetOwnerDb(this);
  return db ? db->ListLinks(list, kTypeFTag, kTypePOI, GetId(), 0, 0) : 0;
}

int32_t qorvPOI_C::ListTagLinks(zqPtrList_C& list) const
{
  qorvDB_C* db = ObjGetOwnerDb(this);
  return db ? db->ListLinks(list, kTypeNTag, kTypePOI, GetId(), 0, 0) : 0;
}

void qorvPOI_C::SetTime(zqTime_S time)
{
  SetTimeProperties(this, time);
}

bool qorvPOI_C::GetTime(zqTime_S& out) const
{
  // The "t1"/"t2" properties take precedence; the line link's GPS time is only the fallback.
  if (GetTimeProperties(this, out))
    return true;
  zqPtrList_C vps;
  ListVPs(vps);
  // Only the first line link in the order ListVPs found them is consulted; the head is null when
  // there is none.
  const auto* vp = static_cast<const qorvVP_C*>(vps.GetHeadData());
  const qorvWayPoint_C* wp = vp ? vp->GetWayPoint() : nullptr;
  double speed = 0.0;
  zqTime_S t;
  // GetGPSLogData also fills a speed, which is dropped here; out is written only on success, so a
  // caller's value survives a false return.
  if (!wp || !wp->GetGPSLogData(t, speed))
    return false;
  out = t;
  return true;
}

qorvPOI_C* CreatePOIObject(PrjDB_C* prj, const char16_t* name, qorvType_C* type, const IntPoint_S& mapPos,
                           const GeoPoint_S& coord, qorvMap_C* map, bool mark)
{
  qorvDB_C* db = prj ? prj->GetDB() : nullptr;
  if (!db || !name || !type)
    return nullptr;
  // The mark is kept as the kMarkFlag bit of the record's flag byte.
  qorvObject_C* rec = db->NewPOI(kTypePOI, name, mapPos, coord, type, map, mark ? qorvPOI_C::kMarkFlag : 0);
  qorvPOI_C* poi = rec ? rec->As<qorvPOI_C>() : nullptr;
  // The extent is invalidated only when a placemark was actually made.
  if (poi)
    prj->InvalidateExtent();
  return poi;
}

void DeletePOIWithLinks(qorvPOI_C* poi)
{
  qorvDB_C* db = poi ? ObjGetOwnerDb(poi) : nullptr;
  // A null placemark, one without a database, or one already deleted is left alone, so a second
  // call does nothing.
  if (!db || poi->IsDeleted())
    return;
  PrjDB_C* prj = ObjGetPrjDB(poi);
  if (qorvVStyle_C* style = FindObjectVStyle(prj, poi))
    style->RemoveLinksTo(poi);
  poi->DeleteRelatedObjects(nullptr);
  // The link objects themselves are deleted for both tag and file links; the tag and file objects
  // they point to are not touched here.
  for (const uint8_t linkType : {kTypeNTag, kTypeFTag}) {
    zqPtrList_C links;
    db->ListLinks(links, linkType, kTypePOI, poi->GetId(), 0, 0);
    for (void* l : links)
      db->DeleteObject(static_cast<qorvObject_C*>(l), false);
  }
  zqPtrList_C vps;
  poi->ListVPs(vps);
  for (void* v : vps)
    static_cast<qorvVP_C*>(v)->Delete();
  // Its time and annotation go too: the next placemark under this id starts clean.
  DeleteOwnedProperties(poi);
  // The placemark goes last, after everything that refers to its id.
  db->DeleteObject(poi, false);
  if (prj)
    prj->InvalidateExtent();
}

int ComparePOIsByTime(const qorvPOI_C* a, const qorvPOI_C* b)
{
  zqTime_S ta, tb;
  const bool hasA = a && a->GetTime(ta);
  const bool hasB = b && b->GetTime(tb);
  // Placemarks with a time sort before those without; for example a timed a and an untimed b give
  // -1, and two untimed ones give 0.
  if (!hasA || !hasB)
    return hasA ? -1 : hasB ? 1 : 0;
  return ta < tb ? -1 : ta > tb ? 1 : 0;
}

void SortPOIsByTime(zqPtrList_C& pois)
{
  if (pois.GetCount() < 2)
    return;
  // Each placemark's time is read once here rather than in every comparison, since GetTime may
  // scan all line links.
  struct Keyed {
    qorvPOI_C* poi;
    bool has;
    zqTime_S time;
  };
  std::vector<Keyed> keyed;
  for (void* p : pois) {
    auto* poi = static_cast<qorvPOI_C*>(p);
    Keyed k{poi, false, zqTime_S()};
    // A null entry gets no time and is moved to the end with the untimed ones.
    k.has = poi && poi->GetTime(k.time);
    keyed.push_back(k);
  }
  // The stable sort keeps the incoming order among equal times and among all untimed entries.
  std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& x, const Keyed& y) {
    // Timed entries come first; two untimed entries return false both ways, which keeps the
    // comparison a strict weak order.
    if (x.has != y.has)
      return x.has;
    return x.has && x.time < y.time;
  });
  pois.RemoveAll();
  for (const Keyed& k : keyed)
    pois.AddTail(k.poi);
}
