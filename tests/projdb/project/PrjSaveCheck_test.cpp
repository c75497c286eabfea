// PrjSaveCheck_test.cpp: the check after a save by replay, on real project folders. Since
// the check compares only what SQLite wrote to either file, these show that it still
// leaves the saved file equal to the working copy byte for byte after several saves, and
// that a replay which wrote a page differently, on either side, still ends in the whole
// file being copied. Then the working database a close keeps: taken back by the next open
// only while it is the saved file's version.
#include "projdb/project/PrjMgr_C.h"

#include <functional>

#include <gtest/gtest.h>

#include "projdb/PrjDB_C.h"
#include "projdb/project/PrjFile_C.h"
#include "projdb/qorvDBStore_C.h"
#include "projdb/qorvDB_C.h"
#include "projdb/qorvSqlConn_C.h"
#include "projdb/qorvType_C.h"
#include "tests/projdb/project/ProjectTestUtil.h"

using namespace prjtest;

namespace
{

std::string SqliteCli(const fs::path& db, const std::string& sql)
{
  return zvtest::RunCapture("sqlite3 -batch '" + db.string() + "' \"" + sql + "\"");
}

std::string Inode(const fs::path& file)
{
  return zvtest::RunCapture("stat -c %i '" + file.string() + "'");
}

} // namespace

// Downloads saved one after another are written into the saved file itself (its inode
// stays: no copy was needed), which ends equal to the working copy each time; reopened,
// the project reads them all back.
TEST_F(SaveFixture, DownloadsSavedOneAfterAnotherReadBackAfterReopening)
{
  const std::string inode = Inode(saved);
  for (int run = 2; run <= 4; ++run) {
    Download(run, 30 + run);
    PrjDB_C::AddType(env.Mgr().GetPrjDB(), W("Run " + std::to_string(run)).GetText(), u"Place Mark", nullptr, nullptr, 9,
                     true);
    ASSERT_TRUE(env.Mgr().GetPrjFile()->Flush());
    Save();
    EXPECT_EQ(Inode(saved), inode) << run;
  }
  // A save with nothing new, then one more download.
  doc.m_modified = true;
  Save();
  Download(5, 3);
  Save();
  EXPECT_EQ(Inode(saved), inode);
  ASSERT_EQ(env.Mgr().CloseActiveProject(), 0);
  EXPECT_EQ(SqliteCli(saved, "PRAGMA integrity_check;"), "ok\n");
  int32_t code = -1;
  ASSERT_NE(env.Mgr().OpenProject(u"Trip", code), nullptr);
  EXPECT_EQ(SqliteCli(env.WorkCopy() / "qjuser.poi", "SELECT run, count(*) FROM Fixes GROUP BY run;"),
            "1|40\n2|32\n3|33\n4|34\n5|3\n");
  zqPtrList_C types;
  env.Mgr().GetPrjDB()->ListTypes(types, nullptr);
  int runTypes = 0;
  for (void* data : types) {
    const zqStrW_C name(static_cast<qorvObject_C*>(data)->As<qorvType_C>()->GetName());
    runTypes += U8(name).rfind("Run ", 0) == 0;
  }
  EXPECT_EQ(runTypes, 3);
}

// A statement whose effect hangs on the connection it runs on (total_changes() counts the
// rows this connection changed: many on the working copy, none yet on the replay's fresh
// connection) changes rows on one side only. The pages so written, on either side, are
// compared and found different, and the save copies the whole working copy instead.
TEST_F(SaveFixture, AReplayThatWritesAPageOtherwiseIsCaughtAndTheFileCopied)
{
  struct Case {
    const char* where;
    const char16_t* sql;
    bool workChanges;
  } cases[] = {
      {"only the replay changes the rows",
       u"UPDATE Fixes SET v = randomblob(3000) WHERE id % 7 = 0 AND total_changes() < 5;", false},
      {"only the working copy changes the rows",
       u"UPDATE Fixes SET v = randomblob(3000) WHERE id % 7 = 0 AND total_changes() >= 5;", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    const std::string workBefore = zvtest::ReadFileBytes(env.WorkCopy() / "qjuser.poi");
    ASSERT_TRUE(Exec(c.sql));
    doc.m_modified = true;
    Save();
    EXPECT_EQ(zvtest::ReadFileBytes(env.WorkCopy() / "qjuser.poi") != workBefore, c.workChanges);
    EXPECT_EQ(SqliteCli(saved, "PRAGMA integrity_check;"), "ok\n");
    // The next save starts from the copy and is checked as before.
    Download(9, 2);
    Save();
  }
}

// ---- The working database a close keeps for the next open ----

namespace
{

void Reopen(ProjectEnv& env, const char16_t* name)
{
  int32_t code = -1;
  ASSERT_NE(env.Mgr().OpenProject(name, code), nullptr) << code;
}

} // namespace

// Closed with nothing unsaved, the project's working database is kept; the next open takes
// that file back (its inode stays: nothing was copied) and it reads as the saved file does,
// byte for byte, also after further saves and opens.
TEST_F(SaveFixture, AReopenTakesBackTheDatabaseItsCloseKept)
{
  const fs::path kept = env.Data() / "closed-copy" / "qjuser.poi";
  Download(2, 5);
  Save();
  const std::string inode = Inode(env.WorkCopy() / "qjuser.poi");
  for (int run = 3; run <= 4; ++run) {
    SCOPED_TRACE(run);
    ASSERT_EQ(env.Mgr().CloseActiveProject(), 0);
    EXPECT_EQ(Inode(kept), inode);
    Reopen(env, u"Trip");
    EXPECT_FALSE(fs::exists(kept));
    EXPECT_EQ(Inode(env.WorkCopy() / "qjuser.poi"), inode);
    EXPECT_TRUE(zvtest::ReadFileBytes(env.WorkCopy() / "qjuser.poi") == zvtest::ReadFileBytes(saved));
    Download(run, 4);
    Save();
  }
  EXPECT_EQ(SqliteCli(env.WorkCopy() / "qjuser.poi", "SELECT run, count(*) FROM Fixes GROUP BY run;"),
            "1|40\n2|5\n3|4\n4|4\n");
}

// Whenever the kept database is not the saved file's version, the open copies the saved
// file as before: the working copy then reads as the saved file does.
TEST_F(SaveFixture, AReopenCopiesTheSavedFileWhenTheKeptDatabaseIsNotItsVersion)
{
  const fs::path keptDir = env.Data() / "closed-copy";
  struct Case {
    const char* what;
    std::function<void()> closeTrip; // leaves "Trip" closed
    const char* runs;                // what the reopened working copy holds
  } cases[] = {
      {"changed and closed without a save",
       [&] {
         Download(2, 5);
         ASSERT_EQ(env.Mgr().CloseActiveProject(), 0);
         EXPECT_FALSE(fs::exists(keptDir / "qjuser.poi"));
       },
       "1|40\n"},
      {"the saved file changed by another program after the close",
       [&] {
         ASSERT_EQ(env.Mgr().CloseActiveProject(), 0);
         ASSERT_TRUE(fs::exists(keptDir / "qjuser.poi"));
         SqliteCli(saved, "INSERT INTO Fixes (run, v) VALUES (7, zeroblob(10));");
       },
       "1|40\n7|1\n"},
      {"another project opened and closed since",
       [&] {
         ASSERT_EQ(env.Mgr().CloseActiveProject(), 0);
         env.Create("Other");
         EXPECT_EQ(SqliteCli(env.WorkCopy() / "qjuser.poi", "SELECT count(*) FROM sqlite_master WHERE name = 'Fixes';"),
                   "0\n");
         ASSERT_EQ(env.Mgr().CloseActiveProject(), 0);
       },
       "1|40\n7|1\n"},
      {"the kept file replaced, its record left",
       [&] {
         ASSERT_EQ(env.Mgr().CloseActiveProject(), 0);
         const fs::path other = env.Root() / "other.poi";
         SqliteCli(other, "CREATE TABLE Fixes (id INTEGER PRIMARY KEY, run INT, v BLOB); INSERT INTO Fixes (run) VALUES (99);");
         fs::rename(other, keptDir / "qjuser.poi");
       },
       "1|40\n7|1\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.closeTrip();
    Reopen(env, u"Trip");
    const fs::path work = env.WorkCopy() / "qjuser.poi";
    EXPECT_EQ(SqliteCli(work, "SELECT run, count(*) FROM Fixes GROUP BY run;"), c.runs);
    EXPECT_TRUE(zvtest::ReadFileBytes(work) == zvtest::ReadFileBytes(saved));
  }
}

// A deleted project's kept database goes with it.
TEST_F(SaveFixture, DeletingTheProjectDropsItsKeptDatabase)
{
  ASSERT_EQ(env.Mgr().CloseActiveProject(), 0);
  ASSERT_TRUE(fs::exists(env.Data() / "closed-copy" / "qjuser.poi"));
  ASSERT_EQ(env.Mgr().DeleteProject(u"Trip"), 0);
  EXPECT_FALSE(fs::exists(env.Data() / "closed-copy" / "qjuser.poi"));
  EXPECT_FALSE(fs::exists(env.Data() / "closed-copy" / "record"));
}
