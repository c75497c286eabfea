// qorvPOI_test.cpp: placemarks and attributes on real files: positions across a reopen,
// the GLOBAL fallback, time from properties or the line link, definition chains (read
// back with sqlite3), values that go with their definition, and what a deleted placemark
// takes with it and leaves behind.
#include "projdb/qorvPOI_C.h"

#include <gtest/gtest.h>

#include "base/zqSys/zqPtrList_C.h"
#include "projdb/qorvDB_C.h"
#include "projdb/qorvFile_C.h"
#include "projdb/qorvMap_C.h"
#include "projdb/qorvType_C.h"
#include "projdb/qorvVP_C.h"
#include "projdb/qorvVStyle_C.h"
#include "projdb/qorvValue_C.h"
#include "projdb/track/qorvLine_C.h"
#include "projdb/track/qorvWayPoint_C.h"
#include "tests/projdb/ObjModelTestUtil.h"
#include "tests/projdb/ProjdbTestUtil.h"

using objtest::CheckAllTracks;
using objtest::MakeTrack;
using objtest::Points;
using objtest::Project;
using objtest::RandomWalk;
using projdbtest::Sqlite;

namespace {

// Builds a placemark of the project's placemark type at map point (120, 45) and geo point (lon,
// lat, 432.5), on no map and not marked. The default coordinates carry five decimals, so a later
// read can show whether the decimals survived.
qorvPOI_C* Poi(Project& p, const char16_t* name, double lon = 8.54321, double lat = 47.12345)
{
  return CreatePOIObject(p.Prj(), name, p.PoiType(), IntPoint_S(120, 45), GeoPoint_S(lon, lat, 432.5), nullptr, false);
}

// Commits first so that the outside sqlite3 read sees the pending writes. The expectations show
// the result format: columns joined by '|' and rows joined by newlines.
std::string Row(Project& p, const std::string& sql)
{
  p.Commit();
  return Sqlite(p.File(), sql);
}

} // namespace

TEST(qorvPOI, MapPositionStaysIntegralAndCoordinateKeepsDecimalsAcrossReopen)
{
  Project p;
  const uint32_t id = Poi(p, u"Hut")->GetId();
  // The map point goes to fLongitude/fLatitude as reals with no fraction (120.0). The geo point
  // goes to fRealLong/fRealLati with its decimals kept.
  EXPECT_EQ(Row(p, "SELECT fLongitude, fLatitude, fRealLong, fRealLati FROM POI;"), "120.0|45.0|8.54321|47.12345");
  // After the reopen, the object is looked up again by id, so the checks below read what the file
  // held.
  p.Reopen();
  auto* poi = p.DB()->FindObject(kTypePOI, id)->As<qorvPOI_C>();
  EXPECT_EQ(poi->GetMapPoint(), IntPoint_S(120, 45));
  EXPECT_EQ(poi->GetGeoPoint(), GeoPoint_S(8.54321, 47.12345, 432.5));
  EXPECT_EQ(poi->GetTypeObject(), p.PoiType());
  // Setters write through.
  poi->SetMapPoint(IntPoint_S(-7, 9));
  // A negative altitude is accepted and written as -5000.0 to fAltitude.
  poi->SetGeoPoint(GeoPoint_S(1.5, 2.5, -5000));
  EXPECT_EQ(Row(p, "SELECT fLongitude, fLatitude, fRealLong, fAltitude FROM POI;"), "-7.0|9.0|1.5|-5000.0");
}

TEST(qorvPOI, CreationNeedsNameAndTypeAndTheMarkLivesInMemoryOnly)
{
  Project p;
  // A null name, a null type or a null project each make the creation return nullptr.
  EXPECT_EQ(CreatePOIObject(p.Prj(), nullptr, p.PoiType(), IntPoint_S(), GeoPoint_S(), nullptr, false), nullptr);
  EXPECT_EQ(CreatePOIObject(p.Prj(), u"x", nullptr, IntPoint_S(), GeoPoint_S(), nullptr, false), nullptr);
  EXPECT_EQ(CreatePOIObject(nullptr, u"x", p.PoiType(), IntPoint_S(), GeoPoint_S(), nullptr, false), nullptr);
  // The last argument is true, so this placemark starts marked.
  qorvPOI_C* marked = CreatePOIObject(p.Prj(), u"m", p.PoiType(), IntPoint_S(), GeoPoint_S(1, 1, 1), nullptr, true);
  EXPECT_TRUE(marked->IsMarked());
  const uint32_t id = marked->GetId();
  // After the reopen the placemark is no longer marked, so the mark is never written to the file.
  p.Reopen();
  EXPECT_FALSE(p.DB()->FindObject(kTypePOI, id)->As<qorvPOI_C>()->IsMarked());
}

TEST(qorvPOI, MapIdNamingNoMapFallsBackToTheGlobalMap)
{
  Project p;
  qorvMap_C* raster = PrjDB_C::AddMap(p.Prj(), u"scan", u"scan.jpg", nullptr, nullptr);
  qorvPOI_C* onRaster =
      CreatePOIObject(p.Prj(), u"r", p.PoiType(), IntPoint_S(3, 4), GeoPoint_S(1, 1, 1), raster, false);
  qorvPOI_C* nowhere = Poi(p, u"n");
  EXPECT_EQ(onRaster->GetMapOrGlobal(), raster);
  EXPECT_EQ(nowhere->GetMapOrGlobal(), p.Prj()->GetGlobalMap());
  // Sets the map word to 77, an id no map in this project has. GetMap then gives nullptr, and
  // GetMapOrGlobal falls back to the global map exactly as for a placemark with no map.
  nowhere->SetWord(qorvPOI_C::kWMap, 77, true);
  EXPECT_EQ(nowhere->GetMap(), nullptr);
  EXPECT_EQ(nowhere->GetMapOrGlobal(), p.Prj()->GetGlobalMap());
}

TEST(qorvPOI, TimeComesFromBothPropertiesElseFromTheLinkedFix)
{
  Project p;
  const zqTime_S start(0x01D9'1234'5678'9ABCULL);
  qorvLine_C* line = MakeTrack(p.Prj(), p.LineType(), u"T", RandomWalk(5, 1), start);
  qorvPOI_C* poi = Poi(p, u"P");
  zqTime_S t;
  EXPECT_FALSE(poi->GetTime(t));
  // Only t1 is set and t2 is missing. The test expects GetTime to stay false because both halves
  // are needed.
  SetIntProperty(poi, u"t1", 5);  // one half alone is no time
  EXPECT_FALSE(poi->GetTime(t));
  // Linking the placemark to fix 3 of the track gives it a time. The expectation below puts that
  // fix 3 seconds after the track's start.
  PrjDB_C::AddVPAtWayPoint(p.Prj(), u"v", nullptr, line, poi, Points(line)[3]);
  ASSERT_TRUE(poi->GetTime(t));
  EXPECT_EQ(t.GetCount(), start.GetCount() + 3 * zqTime_S::kPerSecond);
  // Once the placemark has its own time, that time wins over the linked fix.
  poi->SetTime(zqTime_S(0x0000'0002'FFFF'FFFFULL));
  ASSERT_TRUE(poi->GetTime(t));
  EXPECT_EQ(t.GetCount(), 0x0000'0002'FFFF'FFFFULL);
  // The count is split over two integer properties: t1 takes the low 32 bits (1) and t2 the high
  // bits (3). The query expects exactly these two live rows, so the earlier pair was overwritten
  // and nothing was added.
  poi->SetTime(zqTime_S(0x0000'0003'0000'0001ULL));  // updated in place, no new rows
  EXPECT_EQ(Row(p, "SELECT fName, fValue FROM PropInt WHERE fObjType=9 AND fZero=0 ORDER BY fName;"), "t1|1\nt2|3");
}

TEST(qorvPOI, DefinitionChainAppendsUnlinksAndIsStoredAsWalked)
{
  Project p;
  qorvType_C* type = p.PoiType();
  // The last argument of AddValDef is the hidden flag. d2 is created hidden, and its row shows it
  // as fUserFlag 128.
  qorvValDef_C* d1 = PrjDB_C::AddValDef(p.Prj(), u"One", type, 12, false);
  qorvValDef_C* d2 = PrjDB_C::AddValDef(p.Prj(), u"Two", type, 9, true);
  qorvValDef_C* d3 = PrjDB_C::AddValDef(p.Prj(), u"Three", type, 3, false);
  EXPECT_EQ(type->GetFirstValDefId(), d1->GetId());
  // Each definition is linked to its neighbours through fPrevID/fNextID, in creation order, with 0
  // at both ends of the chain.
  EXPECT_EQ(Row(p, "SELECT fID, fPrevID, fNextID, fUserFlag FROM ValD ORDER BY fID;"), "1|0|2|0\n2|1|3|128\n3|2|0|0");
  EXPECT_TRUE(d2->IsHidden());
  EXPECT_EQ(d2->GetOwnerType(), type);
  // Deleting the middle definition links its neighbours to each other. The query keeps only rows
  // with fZero 0, and d2's row is not among them.
  d2->Delete();
  EXPECT_EQ(Row(p, "SELECT fID, fPrevID, fNextID FROM ValD WHERE fZero=0 ORDER BY fID;"), "1|0|3\n3|1|0");
  // Deleting the head moves the type's first-definition id (TypeD.fValID) to 3 and clears d3's
  // previous id.
  d1->Delete();
  EXPECT_EQ(Row(p, "SELECT fValID FROM TypeD WHERE fID=" + std::to_string(type->GetId()) + ";"), "3");
  EXPECT_EQ(d3->GetPrevId(), 0u);
  // A definition without an owner type is refused.
  EXPECT_EQ(PrjDB_C::AddValDef(p.Prj(), u"x", nullptr, 1, false), nullptr);
}

TEST(qorvPOI, ValuesListByDefinitionOrderAndGoWithTheirDefinition)
{
  Project p;
  qorvType_C* type = p.PoiType();
  // Rating is created before Note, so Rating comes first in the chain.
  qorvValDef_C* rating = PrjDB_C::AddValDef(p.Prj(), u"Rating", type, 9, false);
  qorvValDef_C* note = PrjDB_C::AddValDef(p.Prj(), u"Note", type, 12, false);
  qorvPOI_C* a = Poi(p, u"A");
  qorvLine_C* line = MakeTrack(p.Prj(), p.LineType(), u"L", RandomWalk(3, 2));
  // aNote is created before aRating, yet the list below starts with aRating, following the
  // definition chain.
  qorvValue_C* aNote = PrjDB_C::AddValue(p.Prj(), u"nice", a, note);
  qorvValue_C* aRating = PrjDB_C::AddValue(p.Prj(), u"4", a, rating);
  qorvValue_C* lineNote = PrjDB_C::AddValue(p.Prj(), u"long", line, note);
  zqPtrList_C byType;
  EXPECT_EQ(a->ListValues(byType, type), 2);
  EXPECT_EQ(byType.GetHeadData(), aRating);  // chain order, not creation order
  EXPECT_EQ(note->FindPOIValue(a), aNote);
  EXPECT_EQ(note->FindLineValue(line), lineNote);
  // A null placemark finds no value.
  EXPECT_EQ(note->FindPOIValue(nullptr), nullptr);
  EXPECT_EQ(aNote->GetOwner(), a);
  EXPECT_EQ(aNote->GetValDef(), note);
  aNote->SetText(u"very nice");
  EXPECT_EQ(Row(p, "SELECT fValue FROM Val WHERE fID=" + std::to_string(aNote->GetId()) + ";"), "very nice");
  // Setting a null definition is ignored, and the value keeps its definition.
  aNote->SetValDef(nullptr);
  EXPECT_EQ(aNote->GetValDef(), note);
  zqPtrList_C all;
  // A definition lists its values across all owners: here one on the placemark and one on the
  // line.
  EXPECT_EQ(note->ListValues(all), 2);
  // Deleting a definition deletes every value made from it. Values of other definitions stay.
  note->Delete();
  EXPECT_TRUE(aNote->IsDeleted() && lineNote->IsDeleted());
  EXPECT_FALSE(aRating->IsDeleted());
}

TEST(qorvPOI, SameDefinitionMeansSameValueTypeAndName)
{
  Project p;
  qorvType_C* other = PrjDB_C::AddType(p.Prj(), u"Cafe", u"Cafe", nullptr, nullptr, 9, true);
  qorvValDef_C* a = PrjDB_C::AddValDef(p.Prj(), u"autobind", p.PoiType(), 3, true);
  qorvValDef_C* b = PrjDB_C::AddValDef(p.Prj(), u"autobind", other, 3, true);
  qorvValDef_C* c = PrjDB_C::AddValDef(p.Prj(), u"autobind", other, 12, true);
  // Definitions match when the name and the number argument match, even across owner types. A
  // different number (12 instead of 3) does not match, and neither does null.
  EXPECT_TRUE(a->IsSameAs(a));
  EXPECT_TRUE(a->IsSameAs(b));
  EXPECT_FALSE(a->IsSameAs(c));
  EXPECT_FALSE(a->IsSameAs(nullptr));
}

TEST(qorvPOI, DeletedPlacemarkTakesItsLinksAndLeavesFilesAndTags)
{
  Project p;
  qorvLine_C* line = MakeTrack(p.Prj(), p.LineType(), u"L", RandomWalk(6, 3));
  qorvPOI_C* poi = Poi(p, u"P");
  qorvPOI_C* keep = Poi(p, u"K");
  // The photo is linked to poi at creation and then also linked to keep.
  qorvFile_C* photo = PrjDB_C::AddFile(p.Prj(), u"a.jpg", u"/photos/a.jpg", 5, nullptr, poi);
  photo->LinkToObject(keep, false);
  qorvObject_C* tag = p.DB()->NewTagOrFile(kTypeTag, u"holiday", nullptr, 0, nullptr);
  p.DB()->NewLink(kTypeNTag, poi, tag);
  CreateObjectVStyle(p.Prj(), poi)->SetIconName(u"flag");
  qorvValDef_C* def = PrjDB_C::AddValDef(p.Prj(), u"Note", p.PoiType(), 12, false);
  PrjDB_C::AddValue(p.Prj(), u"x", poi, def);
  poi->SetTime(zqTime_S(1234));
  // Three waypoint links on one track, of which only "b" belongs to poi.
  PrjDB_C::AddVPAtWayPoint(p.Prj(), u"a", nullptr, line, keep, Points(line)[1]);
  PrjDB_C::AddVPAtWayPoint(p.Prj(), u"b", nullptr, line, poi, Points(line)[2]);
  PrjDB_C::AddVPAtWayPoint(p.Prj(), u"c", nullptr, line, keep, Points(line)[4]);
  const uint32_t id = poi->GetId();
  // The test expects the deletion to remove poi's tag link, style, values and its waypoint link
  // "b", and to leave the file, the tag, keep's link to the photo and waypoint links "a" and "c".
  DeletePOIWithLinks(poi);
  EXPECT_FALSE(photo->IsDeleted());
  EXPECT_FALSE(tag->IsDeleted());
  zqPtrList_C owners;
  EXPECT_EQ(photo->ListLinkedPOIs(owners), 1);
  EXPECT_EQ(owners.GetHeadData(), keep);
  EXPECT_EQ(p.DB()->CountObjects(kTypeNTag, true), 0u);
  EXPECT_EQ(p.DB()->CountObjects(kTypeVStyle, true), 0u);
  EXPECT_EQ(p.DB()->CountObjects(kTypeValue, true), 0u);
  EXPECT_EQ(p.DB()->CountObjects(kTypeVP, true), 2u);
  EXPECT_EQ(CheckAllTracks(p.Prj()), "");
  // The next placemark under the old id starts without time, style or links.
  qorvPOI_C* reuse = Poi(p, u"R");
  ASSERT_EQ(reuse->GetId(), id);
  zqTime_S t;
  EXPECT_FALSE(reuse->GetTime(t));
  EXPECT_EQ(reuse->GetVStyle(), nullptr);
  zqPtrList_C files;
  EXPECT_EQ(reuse->ListFiles(files, 0), 0);
  // The comma operator commits before the file is handed to the chain check.
  EXPECT_EQ(objtest::CteChainProblems((p.Commit(), p.File())), "");
}

TEST(qorvPOI, TimeOrderPutsUntimedPlacemarksLastAndKeepsEqualOnesInPlace)
{
  Project p;
  // Times set: late at 900, early and early2 both at 100, none without a time.
  qorvPOI_C* late = Poi(p, u"late");
  late->SetTime(zqTime_S(900));
  qorvPOI_C* none = Poi(p, u"none");
  qorvPOI_C* early = Poi(p, u"early");
  early->SetTime(zqTime_S(100));
  qorvPOI_C* early2 = Poi(p, u"early2");
  early2->SetTime(zqTime_S(100));
  zqPtrList_C list;
  for (qorvPOI_C* x : {none, late, early, early2})
    list.AddTail(x);
  // The expected order is early, early2, late, none. Equal times keep their input order, and
  // placemarks without a time go last.
  SortPOIsByTime(list);
  EXPECT_EQ(list.GetAt(0), early);
  EXPECT_EQ(list.GetAt(1), early2);
  EXPECT_EQ(list.GetAt(2), late);
  EXPECT_EQ(list.GetAt(3), none);
  // The comparison returns 1 when the first argument sorts after the second and 0 for two untimed
  // placemarks.
  EXPECT_EQ(ComparePOIsByTime(none, none), 0);
  EXPECT_EQ(ComparePOIsByTime(none, late), 1);
  EXPECT_EQ(ComparePOIsByTime(late, early), 1);
}
