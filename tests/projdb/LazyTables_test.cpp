// LazyTables_test.cpp: an open reads the tracks and maps only; placemarks, styles, style
// links, properties and values wait until one of their records is first needed. Each case
// opens two copies of one file, one with every table read at once, and both must answer
// the same and, once committed, hold the same rows (the sqlite3 shell's .dump).
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "base/zqSys/zqPtrList_C.h"
#include "projdb/qorvDB_C.h"
#include "projdb/qorvFile_C.h"
#include "projdb/qorvVStyle_C.h"
#include "projdb/track/qorvLine_C.h"
#include "tests/projdb/ObjModelTestUtil.h"
#include "tests/projdb/ProjdbTestUtil.h"
#include "tests/support/ZvTest.h"

using objtest::LineNamed;
using objtest::MakeTrack;
using objtest::Project;
using objtest::RandomWalk;
using zvtest::FirstDifference;

namespace {

namespace fs = std::filesystem;

const zqTime_S kStart(0x01D9'0000'0000'0000ULL);
constexpr uint8_t kLazyTypes[] = {kTypePOI, kTypePropInt, kTypeVStyle, kTypeVSTag};

// Two tracks with a style and start times, three placemarks.
void MakeSource(Project& p)
{
  for (const char16_t* name : {u"A", u"B"}) {
    qorvLine_C* line = MakeTrack(p.Prj(), p.LineType(), name, RandomWalk(50, 3), kStart);
    ASSERT_NE(CreateObjectVStyle(p.Prj(), line), nullptr);
    ASSERT_TRUE(SetTimeProperties(line, kStart));
  }
  for (const char16_t* name : {u"P1", u"P2", u"P3"})
    ASSERT_NE(p.Prj()->GetDB()->NewPOI(kTypePOI, name, IntPoint_S(1, 2), GeoPoint_S(8.5, 47.3, 0), nullptr, nullptr, 0),
              nullptr);
  p.Commit();
}

struct Twin_S : objtest::FileCopy {
  Twin_S(const fs::path& source, bool eager) : FileCopy(source)
  {
    for (uint8_t t = 1; eager && t <= kTypeVSTag; ++t)
      prj->GetDB()->LoadDeferred(t);
  }
  qorvDB_C* DB() { return prj->GetDB(); }
  // The ids of the type's live records, walked in id order.
  std::string Walk(uint8_t typeId)
  {
    std::string out;
    for (qorvObject_C* o = DB()->FirstLive(typeId); o; o = DB()->NextLive(o))
      out += std::to_string(o->GetId()) + "\n";
    return out;
  }
};

struct LazyCase_S {
  const char* what;
  std::function<std::string(Twin_S&)> steps;  // what the steps saw
};

std::string Id(const qorvObject_C* o)
{
  return o ? std::to_string(o->GetId()) : "null";
}

const LazyCase_S kCases[] = {
    {"every table walked",
     [](Twin_S& t) {
       std::string out;
       for (uint8_t type : kLazyTypes)
         out += t.Walk(type);
       return out;
     }},
    {"a placemark looked up by id",
     [](Twin_S& t) { return projdbtest::U8(t.DB()->FindObject(kTypePOI, 2)->GetName()); }},
    {"a new placemark, then the old ones walked",
     [](Twin_S& t) {
       const qorvObject_C* p = t.DB()->NewPOI(kTypePOI, u"P4", IntPoint_S(0, 0), GeoPoint_S(), nullptr, nullptr, 0);
       return Id(p) + "\n" + t.Walk(kTypePOI);
     }},
    {"an old track's style and start time",
     [](Twin_S& t) {
       qorvLine_C* b = LineNamed(t.prj.get(), u"B");
       zqTime_S time;
       const bool hasTime = GetTimeProperties(b, time);
       return Id(CreateObjectVStyle(t.prj.get(), b)) + " " + std::to_string(hasTime && time == kStart);
     }},
    {"a new track with a style and a time, then the old styles and links walked",
     [](Twin_S& t) {
       qorvLine_C* line = MakeTrack(t.prj.get(), objtest::FindTypeNamed(t.prj.get(), u"Route"), u"C",
                                    RandomWalk(5, 4), kStart);
       const std::string style = Id(CreateObjectVStyle(t.prj.get(), line));
       SetTimeProperties(line, kStart);
       return style + "\n" + t.Walk(kTypeVStyle) + t.Walk(kTypeVSTag) + t.Walk(kTypePropInt);
     }},
    {"an old placemark deleted and its id taken again",
     [](Twin_S& t) {
       t.DB()->DeleteObject(t.DB()->FindObject(kTypePOI, 1), false);
       return Id(t.DB()->NewPOI(kTypePOI, u"again", IntPoint_S(0, 0), GeoPoint_S(), nullptr, nullptr, 0));
     }},
};

TEST(LazyTables, AnOpenReadsOnlyTracksAndMaps)
{
  Project source;
  MakeSource(source);
  Twin_S lazy(source.File(), false);
  for (uint8_t type : kLazyTypes)
    EXPECT_TRUE(lazy.DB()->HasDeferred(type)) << int{type};
  EXPECT_FALSE(lazy.DB()->HasDeferred(kTypeLine));
  EXPECT_FALSE(lazy.DB()->HasDeferred(kTypeMap));
  EXPECT_EQ(lazy.DB()->CountObjects(kTypePOI, true), 3u);
  // A new track's style and time find nothing old: the old rows stay unread.
  qorvLine_C* line = MakeTrack(lazy.prj.get(), objtest::FindTypeNamed(lazy.prj.get(), u"Route"), u"C",
                               RandomWalk(5, 4), kStart);
  ASSERT_TRUE(SetTimeProperties(line, kStart));
  EXPECT_TRUE(lazy.DB()->HasDeferred(kTypePropInt));
  EXPECT_TRUE(lazy.DB()->HasDeferred(kTypePOI));
}

TEST(LazyTables, EveryPathSeesWhatAnEagerOpenSees)
{
  Project source;
  MakeSource(source);
  for (const LazyCase_S& c : kCases) {
    SCOPED_TRACE(c.what);
    Twin_S eager(source.File(), true);
    Twin_S lazy(source.File(), false);
    ASSERT_FALSE(eager.DB()->HasDeferred(kTypePOI));
    const std::string eagerSaw = c.steps(eager);
    EXPECT_EQ(FirstDifference(c.steps(lazy), eagerSaw), "");
    EXPECT_EQ(FirstDifference(lazy.Rows(), eager.Rows()), "");
  }
}

// A table whose rows do not hold 1, 2, 3 ... in order fails the open as a full read does,
// even where its last row holds the count.
TEST(LazyTables, ATableOutOfOrderFailsTheOpen)
{
  Project source;
  MakeSource(source);
  zvtest::TempDir dir;
  const fs::path file = dir / "qjuser.poi";
  fs::copy_file(source.File(), file);
  projdbtest::Sqlite(file, "UPDATE POI SET fID = 9 WHERE fID = 1; UPDATE POI SET fID = 1 WHERE fID = 2;"
                           "UPDATE POI SET fID = 2 WHERE fID = 9;");
  PrjDB_C prj;
  const std::u16string path = projdbtest::U16(file.string());
  EXPECT_FALSE(prj.Open(path.c_str()));
}

} // namespace
