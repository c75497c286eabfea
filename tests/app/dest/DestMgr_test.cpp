// DestMgr_test.cpp: the destination manager on real projects, with the sqlite3 shell as
// the oracle of the project database: what Init makes in a new project (type, the seven
// attributes in order, the five categories) and never makes twice, the categories, the
// tag dictionary, destinations made and removed, routes read from "RouteInfo", records
// without project, and a project switch behind the manager's back.
#include "app/logger/DestMgr_C.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/shell/NotifyHub_C.h"
#include "base/zqSys/zqPtrList_C.h"
#include "projdb/PrjDB_C.h"
#include "projdb/project/PrjMgr_C.h"
#include "projdb/qorvDB_C.h"
#include "projdb/qorvPOI_C.h"
#include "projdb/qorvTag_C.h"
#include "projdb/qorvType_C.h"
#include "projdb/qorvValue_C.h"
#include "tests/app/dest/DestTestUtil.h"

using namespace desttest;

namespace
{

// Tests DestMgr_C on a real "Trip" project opened by the fixture and checks the project database
// through SQL queries. Init makes the Dest type, its attribute chain and the category tags only
// when they are missing, and then loads the records. AddDest, RemoveDest and the record setters
// write to the placemark and its values, while the tag counts and the routes are rebuilt from
// those values at each load. Further tests close the project or switch to another one underneath
// the manager.
const std::vector<zqStrW_C> kCategories = {zqStrW_C(u"Sights"), zqStrW_C(u"Food"), zqStrW_C(u"Beds"),
                                           zqStrW_C(u"Transit"), zqStrW_C(u"Misc")};

// The "Dest" type's own attribute chain as name:valueType:flag lines, in chain order.
constexpr const char* kChainSql = R"(
WITH RECURSIVE chain(id, name, vt, flag, next, n) AS (
  SELECT v.fID, v.fName, v.fObjType, v.fUserFlag, v.fNextID, 1
    FROM ValD v JOIN TypeD t ON v.fID = t.fValID
   WHERE t.fName = 'Dest' AND t.fParentID = 0 AND t.fZero = 0 AND v.fZero = 0
  UNION ALL
  SELECT v.fID, v.fName, v.fObjType, v.fUserFlag, v.fNextID, c.n + 1
    FROM ValD v JOIN chain c ON v.fID = c.next WHERE v.fZero = 0 AND c.n < 100)
SELECT group_concat(name || ':' || vt || ':' || flag, ' ') FROM (SELECT * FROM chain ORDER BY n);)";

// The seven attributes Init defines, with value type and a zero flag, in chain order.
constexpr const char* kSevenAttrs =
    "brief:12:0 Description:12:0 rating:9:0 tag:12:0 catid:17:0 preload:3:0 localname:12:0";

// Lists every live tag sorted by name, with its _CAShowName text or '?' when it has none. The
// categories appear as tags named 0 to 4.
constexpr const char* kTagsSql = R"(
SELECT group_concat(t.fName || '=' || ifnull(p.fValue, '?'), ' ') FROM
  (SELECT * FROM TagD WHERE fZero = 0 ORDER BY fName) t
  LEFT JOIN PropText p ON p.fObjType = 2 AND p.fObjID = t.fID AND p.fName = '_CAShowName' AND p.fZero = 0;)";

// name: attribute=value ... of one placemark, attributes in value id order.
std::string ValuesSql(const std::string& poiName)
{
  // Lists one placemark's live values sorted by value id, as name=value pairs separated by spaces,
  // or an empty result when there are none.
  return "SELECT group_concat(d.fName || '=' || v.fValue, ' ') FROM (SELECT * FROM Val ORDER BY fID) v "
         "JOIN ValD d ON d.fID = v.fEndID JOIN POI p ON p.fID = v.fStartID "
         "WHERE v.fStartType = 9 AND v.fZero = 0 AND d.fZero = 0 AND p.fZero = 0 AND p.fName = '" +
         poiName + "';";
}

// Deletes every tag object of the project with its two texts.
void DeleteAllTags(PrjDB_C* prj)
{
  zqPtrList_C tags;
  prj->ListTags(tags);
  qorvDB_C* db = prj->GetDB();
  for (void* t : tags) {
    auto* tag = static_cast<qorvObject_C*>(t);
    // Both named properties are deleted before the tag itself.
    for (const char16_t* text : {u"_CAShowName", u"_CAAppStr"}) {
      if (qorvObject_C* prop = db->FindPropertyByName(15, tag, text))
        db->DeleteObject(prop, false);
    }
    db->DeleteObject(tag, false);
  }
}

class DestMgr : public DestTest
{
protected:
  void SetUp() override
  {
    DestTest::SetUp();
    CreateProject("Trip");
  }
  PrjDB_C* Prj() { return Mgr()->GetPrjDB(); }
  // Sets the first destination's "RouteInfo" and rebuilds the list.
  void SetRouteInfo(DestRecord_C* first, const std::u16string& text)
  {
    // RouteInfo uses value type 1. An existing value is rewritten and a missing one is added.
    qorvValDef_C* def = Mgr()->GetOrCreateValDef(m_dest.GetDestType(), u"RouteInfo", 1, false);
    ASSERT_NE(def, nullptr);
    if (qorvValue_C* value = def->FindPOIValue(first->GetPlacemark()))
      value->SetText(text.c_str());
    else
      PrjDB_C::AddValue(Prj(), text.c_str(), first->GetPlacemark(), def);
    // Routes are parsed when the list loads, so Init runs again to pick up the new text.
    m_dest.Init(kCategories, false);
  }
  // Gives one line per route, "name:" followed by the member names, so a route with no members
  // reads "Ghost:".
  std::vector<std::string> RouteLines() const
  {
    std::vector<std::string> lines;
    for (const auto& route : m_dest.GetRoutes()) {
      std::string line = route->name.ToUtf8() + ":";
      for (DestRecord_C* d : route->dests)
        line += " " + d->GetName().ToUtf8();
      lines.push_back(line);
    }
    return lines;
  }

  DestMgr_C m_dest;
};

// ---- Init ----------------------------------------------------------------------------

TEST_F(DestMgr, InitGivesNewProjectDestTypeSevenAttributesAndFiveCategories)
{
  m_dest.Init(kCategories, false);
  ASSERT_NE(m_dest.GetDestType(), nullptr);
  // Exactly one live Dest type, at top level, with 9 in the low seven bits of its flag.
  EXPECT_EQ(Query("SELECT count(*) || ':' || fParentID || ':' || (fUserFlag & 127) FROM TypeD "
                  "WHERE fName = 'Dest' AND fZero = 0;"),
            "1:0:9");
  EXPECT_EQ(Query(kChainSql), kSevenAttrs);
  EXPECT_EQ(Query(kTagsSql), "0=Sights 1=Food 2=Beds 3=Transit 4=Misc");
  // A fresh project gets all five categories.
  EXPECT_EQ(m_dest.CountCategories(), 5);
  // The destination icon is in the project's icon set.
  EXPECT_TRUE(fs::exists(fs::path(U8(Mgr()->GetActiveProjectFolder())) / "icon" / "destination.png"));
  EXPECT_TRUE(m_dest.IsLoaded());
  EXPECT_EQ(m_dest.GetDestCount(), 0);
}

TEST_F(DestMgr, InitAgainAndReopeningMakeNothingTwice)
{
  m_dest.Init(kCategories, false);
  m_dest.Init(kCategories, false);
  SaveProject();
  int32_t code = 0;
  ASSERT_NE(Mgr()->OpenProject(u"Trip", code), nullptr) << code;
  DestMgr_C fresh;
  // The new names are ignored because the project already has tags, so the five original
  // categories stay.
  fresh.Init({zqStrW_C(u"Other"), zqStrW_C(u"Names")}, false);
  EXPECT_EQ(Query("SELECT count(*) FROM TypeD WHERE fName = 'Dest' AND fZero = 0;"), "1");
  EXPECT_EQ(Query(kChainSql), kSevenAttrs);
  EXPECT_EQ(Query(kTagsSql), "0=Sights 1=Food 2=Beds 3=Transit 4=Misc");
  // Seven definitions in all, so neither the second Init nor the reopen added any.
  EXPECT_EQ(Query("SELECT count(*) FROM ValD WHERE fZero = 0;"), "7");
}

TEST_F(DestMgr, ProjectWithoutAnyTagGetsCategoriesAgainButOneTagIsEnough)
{
  m_dest.Init(kCategories, false);
  // With every tag gone, no category is left.
  DeleteAllTags(Prj());
  EXPECT_EQ(m_dest.CountCategories(), 0);
  // A project without any tag takes the categories passed to this call.
  m_dest.Init({zqStrW_C(u"A"), zqStrW_C(u"B")}, false);
  EXPECT_EQ(Query(kTagsSql), "0=A 1=B");
  EXPECT_EQ(U8(m_dest.GetCategoryName(1)), "B");

  DeleteAllTags(Prj());
  // One user tag is enough for Init to add no categories.
  CreateTag(Prj()->GetDB(), u"mine", nullptr, nullptr);
  m_dest.Init(kCategories, false);
  EXPECT_EQ(Query(kTagsSql), "mine=?");
}

TEST_F(DestMgr, InitBroadcastsDestListLoadedUnderItsOwnId)
{
  // The listener is a captureless lambda so it can convert to a plain function pointer, and the
  // state it writes therefore has to be static.
  static int32_t s_sender = 0;
  static int s_count = 0;
  s_count = 0;
  auto listener = [](int32_t sender, int32_t code, void* data, void*) -> int32_t {
    // Only the reload notice that comes without data is counted.
    if (code == kNotifyDestReloaded && !data) {
      s_sender = sender;
      ++s_count;
    }
    return 0;
  };
  const int32_t id = NotifyHub_C::GetInstance()->AddListener(listener, nullptr);
  m_dest.Init(kCategories, false);
  m_dest.Load(false); // already loaded: no second broadcast
  NotifyHub_C::GetInstance()->RemoveListener(id);
  EXPECT_EQ(s_count, 1);
  // The notice is sent under the manager's own listener id.
  EXPECT_EQ(s_sender, m_dest.GetListenerId());
}

// ---- Categories ----------------------------------------------------------------------

TEST_F(DestMgr, CategoriesAreFoundByNumberAndByShownNameWithoutCase)
{
  m_dest.Init(kCategories, false);
  EXPECT_EQ(U8(m_dest.GetCategoryName(2)), "Beds");
  // Numbers outside 0 to 4 give an empty name.
  EXPECT_EQ(U8(m_dest.GetCategoryName(-1)), "");
  EXPECT_EQ(U8(m_dest.GetCategoryName(5)), "");
  EXPECT_EQ(m_dest.FindCategoryId(zqStrW_C(u"bEDS")), 2);
  // FindCategoryId needs the whole name, ignoring case, so "Bed" finds nothing, unlike
  // FindEntryByPrefix.
  EXPECT_EQ(m_dest.FindCategoryId(zqStrW_C(u"Bed")), -1);
  EXPECT_EQ(m_dest.FindCategoryId(zqStrW_C(u"")), -1);
}

// ---- Destinations --------------------------------------------------------------------

TEST_F(DestMgr, AddDestStoresEveryFieldInTheProject)
{
  m_dest.Init(kCategories, false);
  DestRecord_C* cafe =
      m_dest.AddDest(zqStrW_C(u"Cafe"), zqStrW_C(u"food"), zqStrW_C(u"coffee \"late night\""), 4,
                     zqStrW_C(u"Corner"), zqStrW_C(u"Best beans"), 25.5, 121.25);
  ASSERT_NE(cafe->GetPlacemark(), nullptr);
  // AddDest takes latitude and then longitude. It stores altitude -5000.0 and map position -1.0
  // -1.0.
  EXPECT_EQ(Query("SELECT fRealLong || ' ' || fRealLati || ' ' || fAltitude || ' ' || fLongitude || ' ' || "
                  "fLatitude FROM POI WHERE fName = 'Cafe' AND fZero = 0;"),
            "121.25 25.5 -5000.0 -1.0 -1.0");
  // AddDest writes five values, with "food" stored as catid=1. No preload or localname value is
  // written.
  EXPECT_EQ(Query(ValuesSql("Cafe")),
            "catid=1 tag=coffee \"late night\" rating=4 brief=Corner Description=Best beans");
  EXPECT_EQ(Query("SELECT s.fVSIconName FROM POI p JOIN VSTag l ON l.fStartType = 9 AND l.fStartID = p.fID "
                  "JOIN VStyle s ON s.fID = l.fEndID WHERE p.fName = 'Cafe' AND l.fZero = 0;"),
            "destination.png");
  EXPECT_EQ(U8(cafe->GetCategoryName()), "Food");
  EXPECT_EQ(cafe->GetRating(), 4);
  EXPECT_EQ(U8(cafe->GetTagText()), "coffee \"late night\"");

  // A name that is no category leaves the category alone.
  cafe->SetCategoryByName(zqStrW_C(u"Nightlife"));
  EXPECT_EQ(cafe->GetCatId(), 1);
  // A rating that is no number reads as 0; no value at all as -1.
  cafe->SetBrief(zqStrW_C(u"Still corner"));
  EXPECT_EQ(U8(cafe->GetBrief()), "Still corner");
  // An empty category name leaves the destination without a category (-1).
  DestRecord_C* bare =
      m_dest.AddDest(zqStrW_C(u"Bare"), zqStrW_C(u""), zqStrW_C(u""), 0, zqStrW_C(u""), zqStrW_C(u""), 1, 2);
  EXPECT_EQ(bare->GetCatId(), -1);
  qorvValDef_C* rating = Mgr()->GetOrCreateValDef(m_dest.GetDestType(), u"rating", 9, false);
  // Overwrites the stored rating with text that is no number.
  rating->FindPOIValue(bare->GetPlacemark())->SetText(u"five");
  EXPECT_EQ(bare->GetRating(), 0);
}

TEST_F(DestMgr, LoadWrapsDestPlacemarksOnlyAndGivesMissingTagAnEmptyValue)
{
  m_dest.Init(kCategories, false);
  qorvType_C* destType = m_dest.GetDestType();
  // Placemarks added behind the manager's back are picked up only by the next Init.
  AddPlacemark(Prj(), destType, u"Old", 1, 2, 3);
  AddPlacemark(Prj(), GetPlaceMarkType(), u"NotADest", 1, 2, 3);
  m_dest.Init(kCategories, false);
  ASSERT_EQ(m_dest.GetDestCount(), 1);
  EXPECT_EQ(U8(m_dest.GetDest(0)->GetName()), "Old");
  // Loading gave the old destination an empty tag value and no other value.
  EXPECT_EQ(Query(ValuesSql("Old")), "tag=");
  // The placemark of another type gets no values at all.
  EXPECT_EQ(Query(ValuesSql("NotADest")), "");
}

TEST_F(DestMgr, FindByPlacemarkFindsDestinationsOnly)
{
  m_dest.Init(kCategories, false);
  DestRecord_C* hotel = m_dest.AddDest(zqStrW_C(u"Hotel"), zqStrW_C(u"Beds"), zqStrW_C(u""), 3, zqStrW_C(u""),
                                       zqStrW_C(u""), 1, 2);
  qorvPOI_C* hotelPoi = hotel->GetPlacemark();
  qorvPOI_C* other = AddPlacemark(Prj(), GetPlaceMarkType(), u"Other", 1, 2, 3);
  EXPECT_EQ(m_dest.FindByPlacemark(hotelPoi), hotel); // loaded list: the same record
  EXPECT_EQ(m_dest.FindByPlacemark(other), nullptr);
  // The type object itself is no placemark and finds no record.
  EXPECT_EQ(m_dest.FindByPlacemark(m_dest.GetDestType()), nullptr);
  EXPECT_EQ(m_dest.FindByPlacemark(nullptr), nullptr);
  // After a fresh load the placemark has a new record with the same data.
  m_dest.Init(kCategories, false);
  DestRecord_C* again = m_dest.FindByPlacemark(hotelPoi);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(U8(again->GetCategoryName()), "Beds");
}

TEST_F(DestMgr, ScheduleLivesInMemoryOnly)
{
  m_dest.Init(kCategories, false);
  DestRecord_C* d =
      m_dest.AddDest(zqStrW_C(u"Park"), zqStrW_C(u""), zqStrW_C(u""), 0, zqStrW_C(u""), zqStrW_C(u""), 1, 2);
  zqTime_S t;
  EXPECT_FALSE(d->GetSchedule(t));
  // The time is kept as a zqTime_S count on the record.
  d->SetSchedule(zqTime_S(123456789ULL));
  ASSERT_TRUE(d->GetSchedule(t));
  EXPECT_EQ(t.GetCount(), 123456789ULL);
  d->ClearSchedule();
  EXPECT_FALSE(d->GetSchedule(t));
  d->SetSchedule(zqTime_S(5ULL));
  qorvPOI_C* poi = d->GetPlacemark();
  m_dest.Init(kCategories, false);
  // After a reload the new record has no schedule, so the schedule was never written to the
  // project.
  EXPECT_FALSE(m_dest.FindByPlacemark(poi)->GetSchedule(t));
}

// ---- Tags ----------------------------------------------------------------------------

TEST_F(DestMgr, TagWordsShareOneDictionaryEntryWhateverTheirCase)
{
  m_dest.Init(kCategories, false);
  // The words are split on spaces, quotes group "fast food", and the repeated "food" gives one id,
  // which makes two in all.
  DestRecord_C* a = m_dest.AddDest(zqStrW_C(u"A"), zqStrW_C(u""), zqStrW_C(u"food  \"fast food\" food"), 0,
                                   zqStrW_C(u""), zqStrW_C(u""), 1, 2);
  ASSERT_EQ(a->GetTagIds().size(), 2u);
  std::vector<zqStrW_C> used;
  EXPECT_EQ(m_dest.ListUsedTags(used), 2);
  EXPECT_EQ(U8List(used), (std::vector<std::string>{"food", "fast food"}));
  std::vector<zqStrW_C> own;
  a->GetTagList(own);
  EXPECT_EQ(U8List(own), (std::vector<std::string>{"food", "fast food"}));
  // The text is stored as typed.
  EXPECT_EQ(Query(ValuesSql("A")).find("tag=food  \"fast food\" food") != std::string::npos, true);

  DestRecord_C* b =
      m_dest.AddDest(zqStrW_C(u"B"), zqStrW_C(u""), zqStrW_C(u"Food"), 0, zqStrW_C(u""), zqStrW_C(u""), 1, 2);
  // FindTagId ignores case, so "Food" in the second destination shares the first one's id.
  const int32_t food = m_dest.FindTagId(zqStrW_C(u"FOOD"));
  EXPECT_EQ(b->GetTagIds(), std::vector<int32_t>{food});
  EXPECT_EQ(m_dest.GetTagUseCount(food), 2); // two destinations carry it
  used.clear();
  m_dest.ListUsedTags(used);
  EXPECT_EQ(U8List(used), (std::vector<std::string>{"food", "fast food"})); // the first spelling
  // Empty and unknown words give -1, and an unknown id gives empty text.
  EXPECT_EQ(m_dest.FindTagId(zqStrW_C(u"")), -1);
  EXPECT_EQ(m_dest.FindTagId(zqStrW_C(u"unknown")), -1);
  EXPECT_EQ(U8(m_dest.GetTagText(9999)), "");
}

// Regression: a word repeated in one tag text was counted per occurrence but released
// once, so a tag no destination carried any more stayed listed as used.
TEST_F(DestMgr, RepeatedWordIsReleasedCompletely)
{
  m_dest.Init(kCategories, false);
  DestRecord_C* a = m_dest.AddDest(zqStrW_C(u"A"), zqStrW_C(u""), zqStrW_C(u"food food Food"), 0,
                                   zqStrW_C(u""), zqStrW_C(u""), 1, 2);
  // Three spellings of one word in one text count as one use.
  EXPECT_EQ(m_dest.GetTagUseCount(m_dest.FindTagId(zqStrW_C(u"food"))), 1);
  a->SetTags(zqStrW_C(u""));
  std::vector<zqStrW_C> used;
  // Clearing the tags releases that use completely.
  EXPECT_EQ(m_dest.ListUsedTags(used), 0);

  a->SetTags(zqStrW_C(u"food food"));
  // Removing the destination releases its tags too.
  m_dest.RemoveDest(a);
  EXPECT_EQ(m_dest.ListUsedTags(used), 0);
}

TEST_F(DestMgr, LoadRecountsTagsAndKeepsTheirIds)
{
  m_dest.Init(kCategories, false);
  m_dest.AddDest(zqStrW_C(u"A"), zqStrW_C(u""), zqStrW_C(u"sea sun"), 0, zqStrW_C(u""), zqStrW_C(u""), 1, 2);
  // The id is taken before two reloads.
  const int32_t sea = m_dest.FindTagId(zqStrW_C(u"sea"));
  m_dest.Init(kCategories, false);
  m_dest.Init(kCategories, false);
  EXPECT_EQ(m_dest.FindTagId(zqStrW_C(u"sea")), sea);
  // The same id comes back, and the use count is recounted from the stored text rather than added
  // to.
  EXPECT_EQ(m_dest.GetTagUseCount(sea), 1);
}

// ---- Routes --------------------------------------------------------------------------

struct RouteCase_S {
  std::u16string routeInfo;
  std::vector<std::string> routes;
};

TEST_F(DestMgr, RouteInfoOfTheFirstDestinationGivesTheRoutes)
{
  m_dest.Init(kCategories, false);
  for (const char16_t* name : {u"Hotel", u"Museum", u"Station"})
    m_dest.AddDest(zqStrW_C(name), zqStrW_C(u""), zqStrW_C(u""), 0, zqStrW_C(u""), zqStrW_C(u""), 1, 2);
  // One line per case. Two well-formed groups give two routes, and an unclosed tail still yields
  // what was read. Text after a group ("x") ends parsing. Text that does not start with "(("
  // yields nothing. Names must match exactly, so "hotel" and "Nowhere" are dropped and "Ghost"
  // stays empty. An empty member ends the route there, a leading "()" yields nothing, and empty
  // text yields no route.
  const RouteCase_S cases[] = {
      {u"((Day 1)(Hotel)(Museum))((Day 2)(Museum)(Station))",
       {"Day 1: Hotel Museum", "Day 2: Museum Station"}},
      {u"((Day 1)(Hotel)(Museum", {"Day 1: Hotel Museum"}},
      {u"((A)(Hotel))x((B)(Museum))", {"A: Hotel"}},
      {u"Day 1 (Hotel)", {}},
      {u"((Ghost)(Nowhere)(hotel))", {"Ghost:"}},
      {u"((R)(Hotel)()(Museum))", {"R: Hotel"}},
      {u"()((R)(Hotel))", {}},
      {u"", {}},
  };
  for (const RouteCase_S& c : cases) {
    // Only the first destination, Hotel, is given the RouteInfo that the routes are read from.
    SetRouteInfo(m_dest.GetDest(0), c.routeInfo);
    EXPECT_EQ(RouteLines(), c.routes) << zqStrW_C(std::u16string_view(c.routeInfo)).ToUtf8();
  }
}

TEST_F(DestMgr, RemoveDestLeavesRoutesAndDeletesThePlacemark)
{
  m_dest.Init(kCategories, false);
  for (const char16_t* name : {u"Hotel", u"Museum", u"Station"})
    m_dest.AddDest(zqStrW_C(name), zqStrW_C(u"Sights"), zqStrW_C(u"art"), 5, zqStrW_C(u"b"), zqStrW_C(u"d"),
                   1, 2);
  // Museum appears in R1 alone and twice in R2.
  SetRouteInfo(m_dest.GetDest(0), u"((R1)(Museum))((R2)(Hotel)(Museum)(Museum))((R3)(Station))");
  ASSERT_EQ(RouteLines(), (std::vector<std::string>{"R1: Museum", "R2: Hotel Museum Museum", "R3: Station"}));
  // Regression: removing one occurrence of a destination listed twice left the route
  // pointing at the freed record.
  m_dest.RemoveDest(m_dest.GetDest(1));
  // Every occurrence of Museum leaves the routes, and R1, left with no member, is gone.
  EXPECT_EQ(RouteLines(), (std::vector<std::string>{"R2: Hotel", "R3: Station"}));
  EXPECT_EQ(m_dest.GetDestCount(), 2);
  EXPECT_EQ(Query("SELECT count(*) FROM POI WHERE fName = 'Museum' AND fZero = 0;"), "0");
  EXPECT_EQ(Query("SELECT count(*) FROM Val v JOIN POI p ON p.fID = v.fStartID WHERE v.fStartType = 9 "
                  "AND v.fZero = 0 AND p.fZero = 0;"),
            "11"); // Hotel: 6 (with RouteInfo), Station: 5
  // The two remaining destinations still carry "art".
  EXPECT_EQ(m_dest.GetTagUseCount(m_dest.FindTagId(zqStrW_C(u"art"))), 2);

  // A record that is not in the list only leaves the routes: its placemark stays.
  DestMgr_C other;
  other.Init(kCategories, false);
  // The other manager's record at index 1 is Station's, which m_dest does not hold.
  DestRecord_C* foreign = other.GetDest(1);
  ASSERT_NE(foreign, nullptr);
  m_dest.RemoveDest(foreign);
  // Hotel and Station are still there.
  EXPECT_EQ(Query("SELECT count(*) FROM POI WHERE fZero = 0;"), "2");
}

// ---- Without a project, and after a switch -------------------------------------------

TEST_F(DestMgr, WithoutProjectRecordsHaveNoPlacemarkAndNothingIsWritten)
{
  Mgr()->CloseActiveProject();
  // Without a project, Init loads nothing and makes no categories.
  m_dest.Init(kCategories, false);
  EXPECT_FALSE(m_dest.IsLoaded());
  EXPECT_EQ(m_dest.CountCategories(), 0);
  EXPECT_EQ(U8(m_dest.GetCategoryName(0)), "");
  EXPECT_EQ(m_dest.FindCategoryId(zqStrW_C(u"Food")), -1);
  DestRecord_C* d = m_dest.AddDest(zqStrW_C(u"Nowhere"), zqStrW_C(u"Food"), zqStrW_C(u"a b"), 3,
                                   zqStrW_C(u"x"), zqStrW_C(u"y"), 1, 2);
  // A record is still made and listed, but it has no placemark, so its getters give empty text and
  // -1.
  EXPECT_EQ(d->GetPlacemark(), nullptr);
  EXPECT_EQ(U8(d->GetName()), "");
  EXPECT_EQ(U8(d->GetBrief()), "");
  EXPECT_EQ(d->GetRating(), -1);
  EXPECT_EQ(d->GetCatId(), -1);
  // Setting a name on a record with no placemark changes nothing.
  d->SetName(zqStrW_C(u"ignored"));
  EXPECT_EQ(m_dest.GetDestCount(), 1);
  EXPECT_EQ(d->GetTagIds().size(), 2u); // the dictionary still counts its words
  m_dest.RemoveDest(d);
  EXPECT_EQ(m_dest.GetDestCount(), 0);
  // Importing fails too, since there is no project to import into.
  EXPECT_FALSE(m_dest.ImportFile(u"/nonexistent.dst"));
}

TEST_F(DestMgr, AnotherProjectDropsTheOldRecordsUnread)
{
  m_dest.Init(kCategories, false);
  m_dest.AddDest(zqStrW_C(u"Hotel"), zqStrW_C(u""), zqStrW_C(u"x"), 0, zqStrW_C(u""), zqStrW_C(u""), 1, 2);
  CreateProject("Second"); // closes "Trip": its placemarks are gone
  // The switch drops the manager's type pointer.
  EXPECT_EQ(m_dest.GetDestType(), nullptr);
  // Load reads only. The new project's Dest type is made by the Init below.
  m_dest.Load(false);
  EXPECT_EQ(m_dest.GetDestCount(), 0);
  EXPECT_EQ(m_dest.GetDestType(), nullptr); // nothing is made before Init
  EXPECT_EQ(Query("SELECT count(*) FROM TypeD WHERE fName = 'Dest';"), "0");
  m_dest.Init(kCategories, false);
  EXPECT_NE(m_dest.GetDestType(), nullptr);
  EXPECT_EQ(m_dest.GetDestCount(), 0);
}

} // namespace
