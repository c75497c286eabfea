// TrackJournal_test.cpp: the track commands through the journal. A fixture project (a
// logger dump imported by zvtool, placemarks with descriptions, styles, times and track
// links) is edited in-process by calling every body (split, merge, point moves at zoom 17
// and 5, a placemark move, removal batches, objectProperty, undo, redo); the journal that
// wrote, replayed by "zvtool play" on the same start, saves a project whose sqlite3 .dump
// is identical. Per edit kind, separate replays of "edit", "edit, undo" and "edit, undo,
// redo" give canonical dumps (canonical_dump.py) equal to the start and to the edit.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/shell/CCmdLineParser.h"
#include "app/shell/ShellApp_C.h"
#include "app/shell/UndoObj_V.h"
#include "app/shell/cmdMgr_C.h"
#include "app/tracks/trackCmdObj_C.h"
#include "base/zqSys/zqPtrList_C.h"
#include "projdb/PrjDB_C.h"
#include "projdb/qorvDB_C.h"
#include "projdb/qorvPOI_C.h"
#include "projdb/qorvType_C.h"
#include "projdb/project/PrjMgr_C.h"
#include "projdb/track/qorvLine_C.h"
#include "projdb/track/qorvWayPoint_C.h"
#include "tests/app/tracks/TrackTestUtil.h"
#include "tests/projdb/ObjModelTestUtil.h"
#include "tests/projdb/ProjdbTestUtil.h"
#include "tests/support/ZvTest.h"

namespace fs = std::filesystem;

namespace {

std::string Journal(const std::vector<std::string>& lines)
{
  std::u16string text;
  for (const std::string& l : lines)
    text += projdbtest::U16(l) + u"\r\r\n";
  std::string bytes = "\xFF\xFE";
  for (char16_t u : text) {
    bytes.push_back(static_cast<char>(u & 0xFF));
    bytes.push_back(static_cast<char>(u >> 8));
  }
  return bytes;
}

std::string Sql(const fs::path& db, const std::string& query)
{
  const zvtest::RunResult_S r = zvtest::RunCaptured({"sqlite3", db.string(), query});
  std::string out = r.out;
  while (!out.empty() && out.back() == '\n')
    out.pop_back();
  return out;
}

int Id(const fs::path& db, const std::string& query)
{
  return std::atoi(Sql(db, query).c_str());
}

// The id of the n-th point (from 0) of the line's chain.
int PointId(const fs::path& db, int line, int n)
{
  return Id(db, "WITH RECURSIVE c(id, k) AS (SELECT f1stWPID, 0 FROM Line WHERE fID=" + std::to_string(line) +
                  " UNION ALL SELECT WP.fNextID, k + 1 FROM WP JOIN c ON WP.fID = c.id WHERE k < 100000)"
                  " SELECT id FROM c WHERE k=" + std::to_string(n) + ";");
}

class TrackJournal : public testing::Test {
protected:
  static void SetUpTestSuite();
  static void TearDownTestSuite()
  {
    delete s_dir;
    s_dir = nullptr;
  }
  static fs::path s_start;   // the fixture project file (.qjm)
  static fs::path s_startDb; // its database
  static zvtest::TempDir* s_dir;

  // A replay in a fresh home: openProject(start), the lines, saveProject(); the saved
  // project's database.
  fs::path Replay(const std::string& name, const std::vector<std::string>& lines, std::string* err = nullptr)
  {
    const fs::path home = *s_dir / ("home-" + name);
    fs::create_directories(home);
    std::vector<std::string> all{OpenLine()};
    all.insert(all.end(), lines.begin(), lines.end());
    all.push_back("saveProject();");
    const fs::path journal = *s_dir / (name + ".cmd");
    zvtest::WriteFileBytes(journal, Journal(all));
    const zvtest::RunResult_S r = zvtest::RunCaptured(
      {zvtest::BuildPath("tools/zvtool").string(), "play", journal.string(), "-log:" + (*s_dir / (name + ".log")).string()},
      {"ZELVORAN_HOME=" + home.string()});
    if (err)
      *err = r.err;
    return home / "ZelvoranV4_Workspace" / "start" / "qjuser.poi";
  }
  static std::string OpenLine()
  {
    return "openProject( { \"projectFileName\" : \"" + s_start.string() + "\" } );";
  }
};

fs::path TrackJournal::s_start;
fs::path TrackJournal::s_startDb;
zvtest::TempDir* TrackJournal::s_dir = nullptr;

qorvType_C* TypeNamed(PrjDB_C& prj, const char16_t* name)
{
  zqPtrList_C types;
  prj.ListTypes(types, nullptr);
  for (void* t : types)
    if (std::u16string(static_cast<qorvType_C*>(t)->GetName()) == name)
      return static_cast<qorvType_C*>(t);
  return nullptr;
}

// The fixture: two imported dumps, three placemarks (two linked into the tracks), packed
// into start.qjm by zvtool's exportProject.
void TrackJournal::SetUpTestSuite()
{
  s_dir = new zvtest::TempDir();
  const fs::path home = *s_dir / "home-fixture";
  fs::create_directories(home);
  const std::string tool = zvtest::BuildPath("tools/zvtool").string();
  const std::vector<std::string> env{"ZELVORAN_HOME=" + home.string()};
  for (const char* dump : {"logger/mtk_logger.bin", "logger/mtk_logger_m241.bin"})
    ASSERT_EQ(zvtest::RunCaptured({tool, "import", zvtest::FixturePath(dump).string(), "--project", "start"}, env)
                .exitCode, 0);
  const fs::path db = home / "ZelvoranV4_Workspace" / "start" / "qjuser.poi";
  {
    PrjDB_C prj;
    ASSERT_TRUE(prj.Open(projdbtest::U16(db.string()).c_str()));
    zqPtrList_C lines;
    prj.ListLines(lines, nullptr, true);
    std::vector<qorvLine_C*> tracks;
    for (void* l : lines)
      if (!static_cast<qorvLine_C*>(l)->IsGroup())
        tracks.push_back(static_cast<qorvLine_C*>(l));
    ASSERT_GE(tracks.size(), 2u);
    qorvType_C* poiType = TypeNamed(prj, u"Place Mark");
    ASSERT_NE(poiType, nullptr);
    tracktest::RichPlacemark(&prj, poiType, u"cafe", objtest::Points(tracks[0])[120]->GetCoord(),
                             objtest::Points(tracks[0])[120]);
    tracktest::RichPlacemark(&prj, poiType, u"bridge", objtest::Points(tracks[1])[40]->GetCoord(),
                             objtest::Points(tracks[1])[40]);
    tracktest::RichPlacemark(&prj, poiType, u"view", GeoPoint_S(11.97, 57.70, 50), nullptr);
    prj.Commit();
  }
  s_start = *s_dir / "start.qjm";
  const fs::path pack = *s_dir / "pack.cmd";
  zvtest::WriteFileBytes(pack, Journal({"exportProject( { \"exportFileName\" : \"" + s_start.string() +
                                        "\" , \"projectName\" : \"start\" } );"}));
  // The ids of the start, read before packing (packing a project that is not open
  // leaves its workspace copy empty).
  s_startDb = *s_dir / "start.poi";
  fs::copy_file(db, s_startDb);
  ASSERT_EQ(zvtest::RunCaptured({tool, "play", pack.string(), "-log:"}, env).exitCode, 0);
}

std::string Line(const char* cmd, const std::string& json)
{
  return std::string(cmd) + "( " + json + " );";
}

std::string Move(const char* type, int id, double lng, double lat, int level)
{
  char text[256];
  std::snprintf(text, sizeof text,
                "{ \"coord\" : { \"alt\" : 0 , \"lat\" : %.9f , \"lng\" : %.9f } , \"objectId\" : %d , "
                "\"objectType\" : \"%s\" , \"zoomLevel\" : %d }",
                lat, lng, id, type, level);
  return Line("moveObject", text);
}

std::string Remove(const std::vector<std::pair<const char*, int>>& objects, int level)
{
  std::string ary;
  for (const auto& [type, id] : objects)
    ary += std::string(ary.empty() ? "" : " , ") + "{ \"objectId\" : " + std::to_string(id) +
           " , \"objectType\" : \"" + type + "\" }";
  return Line("removeObject", "{ \"objectAry\" : [ " + ary + " ] , \"zoomLevel\" : " + std::to_string(level) + " }");
}

// The index of a point of the line whose neighbours are both visible at the level (a
// move there deletes no hidden point), found on the start's levels.
int VisibleIndex(const fs::path& db, int line, int level)
{
  const fs::path copy = db.parent_path() / "levels.poi";
  fs::copy_file(db, copy, fs::copy_options::overwrite_existing);
  PrjDB_C prj;
  prj.Open(projdbtest::U16(copy.string()).c_str());
  qorvObject_C* o = prj.FindObject(kTypeLine, static_cast<uint32_t>(line));
  const std::vector<qorvWayPoint_C*> pts = objtest::Points(o->As<qorvLine_C>());
  auto visible = [&](std::size_t i) { return pts[i]->GetLevel() >= 0 && pts[i]->GetLevel() <= level; };
  for (std::size_t i = 200; i + 1 < pts.size(); ++i)
    if (visible(i - 1) && visible(i + 1))
      return static_cast<int>(i);
  return -1;
}

} // namespace

// Per edit kind: "edit, undo" gives back the start, "edit, undo, redo" the edit. A test
// per kind: each replays four journals (a zvtool run each), and all seven kinds in one
// test came near ctest's time limit.
class TrackJournalEdit : public TrackJournal, public testing::WithParamInterface<std::string>
{
};

TEST_P(TrackJournalEdit, UndoesToTheStartAndRedoesToTheEdit)
{
  const fs::path& db = s_startDb;
  const int track = Id(db, "SELECT min(fID) FROM Line WHERE fZero=0 AND fIsGroup=0;");
  const int poi = Id(db, "SELECT fID FROM POI WHERE fZero=0 AND fName='view';");
  const int linked = Id(db, "SELECT fID FROM POI WHERE fZero=0 AND fName='cafe';");
  struct Kind_S {
    const char* name;
    std::string line;
    bool plainDumpBack;  // no point deleted or re-created: the .dump itself comes back
  } kinds[] = {
    {"move17", Move("waypoint", PointId(db, track, VisibleIndex(db, track, 17)), 11.99, 57.71, 17), true},
    {"move5", Move("waypoint", PointId(db, track, 300), 11.99, 57.71, 5), false},
    {"movepoi", Move("placemark", poi, 11.9, 57.6, 17), true},
    {"rmpoint", Remove({{"waypoint", PointId(db, track, 120)}}, 17), false},
    {"rmpois", Remove({{"placemark", linked}, {"placemark", poi}}, 17), false},
    {"rmtrack", Remove({{"track", track}}, 17), false},
    {"split", Line("splitTrack", "{ \"wayPointId\" : " + std::to_string(PointId(db, track, 400)) + " }"), false},
  };
  // The start as saved: a change that changes nothing marks the project modified, so that
  // it is saved with what opening it adds (the destination type).
  const std::string touch = Line("objectProperty", "{ \"objectId\" : " + std::to_string(poi) +
                                 " , \"objectInfo\" : { \"description\" : \"about view\" , \"iconName\" : \"\" , "
                                 "\"name\" : \"\" } , \"objectType\" : \"placemark\" }");
  const fs::path startDb = Replay("start", {touch});
  const std::string start = tracktest::CanonicalDump(startDb);
  const std::string startPlain = Sql(startDb, ".dump");
  ASSERT_NE(start.find("poi ('cafe'"), std::string::npos) << start.substr(0, 400);
  int ran = 0;
  for (const Kind_S& k : kinds) {
    if (k.name != GetParam())
      continue;
    ++ran;
    std::string err;
    const fs::path edited = Replay(std::string(k.name) + "-e", {k.line}, &err);
    EXPECT_EQ(err.find("did not report true"), std::string::npos) << err;
    const fs::path undone = Replay(std::string(k.name) + "-eu", {k.line, "undo();"});
    const fs::path redone = Replay(std::string(k.name) + "-eur", {k.line, "undo();", "redo();"});
    const std::string e = tracktest::CanonicalDump(edited);
    EXPECT_NE(e, start);
    EXPECT_EQ(zvtest::FirstDifference(tracktest::CanonicalDump(undone), start), "");
    EXPECT_EQ(zvtest::FirstDifference(tracktest::CanonicalDump(redone), e), "");
    if (k.plainDumpBack)
      EXPECT_EQ(zvtest::FirstDifference(Sql(undone, ".dump"), startPlain), "");
    for (const fs::path& f : {edited, undone, redone})
      EXPECT_EQ(objtest::CteChainProblems(f), "");
  }
  EXPECT_EQ(ran, 1);
}

INSTANTIATE_TEST_SUITE_P(Kinds, TrackJournalEdit,
                         testing::Values("move17", "move5", "movepoi", "rmpoint", "rmpois", "rmtrack", "split"),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });

// The in-process session and its replay save the same database.
TEST_F(TrackJournal, InProcessSessionAndItsReplaySaveTheSameDatabase)
{
  const fs::path home = *s_dir / "home-session";
  fs::create_directories(home);
  setenv("ZELVORAN_HOME", home.c_str(), 1);
  const fs::path journal = *s_dir / "session.cmd";
  CCmdLineParser args(false);
  args.ParseArgs(std::vector<std::string>{"-log:" + journal.string(), s_start.string()});
  ASSERT_TRUE(ShellApp_C::Get().RunHeadlessStartUp(args));
  PrjDB_C* prj = PrjMgr_C::GetInstance()->GetPrjDB();
  ASSERT_NE(prj, nullptr);
  const fs::path& db = s_startDb;
  const int track = Id(db, "SELECT min(fID) FROM Line WHERE fZero=0 AND fIsGroup=0;");
  const int other = Id(db, "SELECT max(fID) FROM Line WHERE fZero=0 AND fIsGroup=0;");
  auto find = [&](uint8_t type, int id) { return prj->FindObject(type, static_cast<uint32_t>(id)); };
  auto point = [&](int line, int n) { return find(kTypeWayPoint, PointId(db, line, n)); };
  auto poiNamed = [&](const char* name) {
    return find(kTypePOI, Id(db, std::string("SELECT fID FROM POI WHERE fZero=0 AND fName='") + name + "';"));
  };
  trackCmdObj_C* cmd = trackCmdObj_C::GetInstance();
  ASSERT_TRUE(cmd->MoveObject(point(track, 300), GeoPoint_S(11.99, 57.71, 0), 17)->IsTrue());
  ASSERT_TRUE(cmd->MoveObject(point(track, 500), GeoPoint_S(11.98, 57.72, 30), 5)->IsTrue());
  ASSERT_TRUE(cmd->MoveObject(poiNamed("view"), GeoPoint_S(11.9, 57.6, 0), 17)->IsTrue());
  ASSERT_TRUE(DoUndo()->IsTrue());
  ASSERT_TRUE(DoRedo()->IsTrue());
  {
    zqPtrList_C batch;  // a placemark and a point: removal order does not change ids
    batch.AddTail(poiNamed("cafe"));
    batch.AddTail(point(other, 60));
    ASSERT_TRUE(cmd->RemoveObject(batch, 17)->IsTrue());
  }
  ASSERT_TRUE(DoUndo()->IsTrue());
  ASSERT_TRUE(DoRedo()->IsTrue());
  {
    zqPtrList_C batch;
    batch.AddTail(point(track, 10));
    ASSERT_TRUE(cmd->RemoveObject(batch, 3)->IsTrue());
  }
  ObjectInfo_S info;
  info.m_name = u"corner cafe";
  info.m_description = u"open late";
  info.m_iconName = u"cup.png";
  ASSERT_TRUE(cmd->ObjectProperty(info, poiNamed("bridge"))->IsTrue());
  ASSERT_TRUE(cmd->SplitTrack(point(other, 200)->As<qorvWayPoint_C>())->IsTrue());
  ASSERT_TRUE(DoUndo()->IsTrue());
  ASSERT_TRUE(DoRedo()->IsTrue());
  {
    zqPtrList_C parts;
    parts.AddTail(find(kTypeLine, other));
    zqPtrList_C lines;
    prj->ListLines(lines, nullptr, true);
    for (void* l : lines)
      if (std::u16string(static_cast<qorvLine_C*>(l)->GetName()).ends_with(u"-2"))
        parts.AddTail(l);
    ASSERT_TRUE(cmd->MergeTrack(parts)->IsTrue());
  }
  {
    zqPtrList_C batch;
    batch.AddTail(find(kTypeLine, track));
    ASSERT_TRUE(cmd->RemoveObject(batch, 17)->IsTrue());
  }
  ASSERT_TRUE(DoUndo()->IsTrue());
  EXPECT_EQ(objtest::CheckAllTracks(prj), "");
  ASSERT_TRUE(cmdMgr_C::GetInstance()->Dispatch(u"saveProject", nullptr));
  cmdMgr_C::GetInstance()->CloseFiles();
  const fs::path inProcess = home / "ZelvoranV4_Workspace" / "start" / "qjuser.poi";

  const fs::path replayHome = *s_dir / "home-session-replay";
  fs::create_directories(replayHome);
  const zvtest::RunResult_S r =
    zvtest::RunCaptured({zvtest::BuildPath("tools/zvtool").string(), "play", journal.string(),
                         "-log:" + (*s_dir / "session-replayed.cmd").string()},
                        {"ZELVORAN_HOME=" + replayHome.string()});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  const fs::path replayed = replayHome / "ZelvoranV4_Workspace" / "start" / "qjuser.poi";
  const std::string a = Sql(inProcess, ".dump");
  EXPECT_GT(a.size(), 10000u);
  EXPECT_EQ(zvtest::FirstDifference(a, Sql(replayed, ".dump")), "");
}

// On the imported logger dumps: each coarse edit, split and merge with its undo writes
// the same database with runs of rows as point by point (sqlite3 .dump identical).
TEST_F(TrackJournal, RowRunsWriteWhatPointByPointWritesOnTheImportedDumps)
{
  const fs::path& db = s_startDb;
  const int track = Id(db, "SELECT min(fID) FROM Line WHERE fZero=0 AND fIsGroup=0;");
  // The longest other track.
  const int other = Id(db, "SELECT fParentID FROM WP WHERE fZero=0 AND fParentID<>" + std::to_string(track) +
                             " GROUP BY fParentID ORDER BY count(*) DESC LIMIT 1;");
  const int linked = PointId(db, track, 120);  // carries the "cafe" link
  auto session = [&](bool runs) {
    const fs::path file = *s_dir / (runs ? "runs.poi" : "one-by-one.poi");
    fs::copy_file(db, file, fs::copy_options::overwrite_existing);
    SetTrackRowRuns(runs);
    tracktest::ResetUndo();
    {
      PrjDB_C prj;
      EXPECT_TRUE(prj.Open(projdbtest::U16(file.string()).c_str()));
      auto line = [&](int id) { return prj.FindObject(kTypeLine, static_cast<uint32_t>(id))->As<qorvLine_C>(); };
      trackCmdObj_C* cmd = trackCmdObj_C::GetInstance();
      // The move takes the hidden points around the linked one (most of the track at
      // level 3), they come back, go again and come back.
      qorvWayPoint_C* near =
        prj.FindObject(kTypeWayPoint, static_cast<uint32_t>(linked))->As<qorvWayPoint_C>()->GetNextWayPoint(3);
      EXPECT_TRUE(cmd->MoveObject(near, GeoPoint_S(11.99, 57.71, 0), 3)->IsTrue());
      EXPECT_TRUE(DoUndo()->IsTrue());
      EXPECT_TRUE(DoRedo()->IsTrue());
      EXPECT_TRUE(DoUndo()->IsTrue());
      zqPtrList_C batch;
      batch.AddTail(objtest::Points(line(other))[60]);
      EXPECT_TRUE(cmd->RemoveObject(batch, 2)->IsTrue());
      EXPECT_TRUE(DoUndo()->IsTrue());
      EXPECT_TRUE(cmd->SplitTrack(objtest::Points(line(track))[100])->IsTrue());
      EXPECT_TRUE(DoUndo()->IsTrue());
      EXPECT_TRUE(cmd->SplitTrack(objtest::Points(line(other))[200])->IsTrue());
      zqPtrList_C parts;
      parts.AddTail(line(track));
      parts.AddTail(line(other));
      EXPECT_TRUE(cmd->MergeTrack(parts)->IsTrue());
      EXPECT_EQ(objtest::CheckAllTracks(&prj), "");
      tracktest::ResetUndo();
      prj.Commit();
    }
    SetTrackRowRuns(true);
    return Sql(file, ".dump");
  };
  const std::string onePerPoint = session(false);
  EXPECT_GT(onePerPoint.size(), 100000u);
  EXPECT_EQ(zvtest::FirstDifference(session(true), onePerPoint), "");
}
