// PrjTornDatabase_test.cpp: database files that a writer killed at the worst moment left
// with SQLite's journal or log beside them (the writer is a separate python3 process, see
// data/kill_mid_transaction.py). Settling such a file, and what the project manager takes
// from one: a save over it, a project file packed from it, and unsaved work recovered
// from a working copy torn in its last commit. The sqlite3 shell is the oracle.
#include "projdb/project/PrjIntegrity.h"

#include <csignal>

#include <gtest/gtest.h>

#include "projdb/project/PrjMgr_C.h"
#include "tests/projdb/project/ProjectTestUtil.h"

using namespace prjtest;

namespace
{

std::string Sql(const fs::path& db, const std::string& sql)
{
  return zvtest::RunCaptured({"sqlite3", "-batch", db.string(), sql}).out;
}

// Runs the writer on db in mode ("journal" or "wal") and checks that it died as planned,
// leaving its side file.
void KillWriterIn(const fs::path& db, const char* mode, const std::string& sql)
{
  const std::string writer = zvtest::TestDataPath("projdb/project/data/kill_mid_transaction.py").string();
  const auto r = zvtest::RunCaptured({"python3", writer, db.string(), mode, sql});
  ASSERT_EQ(r.exitCode, 128 + SIGKILL) << r.err;
  ASSERT_TRUE(fs::exists(db.string() + (std::string(mode) == "wal" ? "-wal" : "-journal")));
}

// A table of 200 rows of 1000 bytes each: large enough that a one-page cache spills.
void MakeRows(const fs::path& db)
{
  ASSERT_EQ(Sql(db, "CREATE TABLE Fixes (id INTEGER PRIMARY KEY, run INT, v BLOB);"
                    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200) "
                    "INSERT INTO Fixes (run, v) SELECT 1, zeroblob(1000) FROM n;"),
            "");
}

const char* const kMarkAll = "UPDATE Fixes SET run = 2;";
const char* const kRuns = "SELECT run, count(*) FROM Fixes GROUP BY run;";

int HeaderMode(const fs::path& db)
{
  return static_cast<unsigned char>(zvtest::ReadFileBytes(db).at(18));
}

} // namespace

// Each way a file can stand: settling leaves a file with nothing beside it untouched, and
// makes every other one the database SQLite sees, whole on its own, in rollback mode.
TEST(PrjSettleDatabase, MakesTheFileTheDatabaseSqliteSeesOnItsOwn)
{
  struct Case_S {
    const char* what;
    const char* writerMode; // null: no writer
    const char* writerSql;
    bool logModeFirst; // the file is switched to write-ahead-log mode and closed first
    std::string runs;  // what the file alone reads afterwards
  };
  const Case_S cases[] = {
      {"nothing beside it", nullptr, nullptr, false, "1|200\n"},
      {"a writer killed inside its transaction", "journal", kMarkAll, false, "1|200\n"},
      {"a writer killed with a commit in its log", "wal", kMarkAll, false, "2|200\n"},
      {"in log mode, closed cleanly", nullptr, nullptr, true, "1|200\n"},
  };
  for (const Case_S& c : cases) {
    SCOPED_TRACE(c.what);
    zvtest::TempDir dir;
    const fs::path db = dir / "qjuser.poi";
    MakeRows(db);
    if (c.logModeFirst)
      ASSERT_EQ(Sql(db, "PRAGMA journal_mode = WAL;"), "wal\n");
    if (c.writerMode)
      KillWriterIn(db, c.writerMode, c.writerSql);
    const PrjFileStamp_S before = PrjStampOf(W(db));
    ASSERT_TRUE(PrjSettleDatabase(W(db)));
    if (!c.writerMode && !c.logModeFirst)
      EXPECT_TRUE(PrjStampOf(W(db)) == before) << "a file with nothing to settle is not opened";
    EXPECT_FALSE(PrjHasSqliteSideFile(W(db)));
    EXPECT_EQ(HeaderMode(db), 1) << "rollback-journal mode";
    const fs::path alone = dir / "alone.poi";
    fs::copy_file(db, alone);
    EXPECT_EQ(Sql(alone, kRuns), c.runs);
    EXPECT_EQ(Sql(alone, "PRAGMA integrity_check;"), "ok\n");
  }
}

// A hot journal SQLite cannot roll back (the file may not be written) is reported, and a
// missing file is left missing.
TEST(PrjSettleDatabase, AJournalThatCannotBeRolledBackIsReported)
{
  zvtest::TempDir dir;
  EXPECT_TRUE(PrjSettleDatabase(W(dir / "missing.poi")));
  EXPECT_FALSE(fs::exists(dir / "missing.poi"));

  const fs::path db = dir / "qjuser.poi";
  MakeRows(db);
  KillWriterIn(db, "journal", kMarkAll);
  Undeletable locked(db); // immutable: not even root may write it
  if (!locked.Active())
    GTEST_SKIP() << "chattr +i is not available here";
  EXPECT_FALSE(PrjSettleDatabase(W(db)));
  EXPECT_TRUE(fs::exists(db.string() + "-journal")) << "the journal stays for a later try";
}

// SaveFixture's project "Trip": 40 rows of run 1, saved.
using TornFixture = SaveFixture;

// Another program tore the saved file while the project was open. The save writes the
// working copy over it, and no journal of that program's is left beside the new file for
// SQLite to "roll back" onto it at the next open.
TEST_F(TornFixture, ASaveOverATornSavedFileLeavesNoOldJournalBesideIt)
{
  ASSERT_TRUE(Exec(u"INSERT INTO Fixes (run, v) VALUES (3, zeroblob(10));"));
  doc.m_modified = true;
  KillWriterIn(saved, "journal", kMarkAll);
  ASSERT_EQ(env.Mgr().SaveProject(), 0);
  EXPECT_FALSE(PrjHasSqliteSideFile(W(saved)));
  EXPECT_TRUE(zvtest::ReadFileBytes(saved) == zvtest::ReadFileBytes(env.WorkCopy() / "qjuser.poi"));
  EXPECT_EQ(Sql(saved, kRuns), "1|40\n3|1\n");
  ASSERT_EQ(env.Mgr().CloseActiveProject(), 0);
  int32_t code = -1;
  ASSERT_NE(env.Mgr().OpenProject(u"Trip", code), nullptr) << code;
  EXPECT_EQ(Sql(env.WorkCopy() / "qjuser.poi", kRuns), "1|40\n3|1\n");
}

// A saved project torn by a writer killed inside its transaction is packed as SQLite sees
// it: the project file holds the database as before that transaction, and no journal.
TEST_F(TornFixture, AProjectFilePackedFromATornSavedProjectHoldsItWhole)
{
  ASSERT_EQ(env.Mgr().CloseActiveProject(), 0);
  KillWriterIn(saved, "journal", kMarkAll);
  const fs::path qjm = env.Root() / "Trip.qjm";
  ASSERT_EQ(env.Mgr().ExportProjectFile(u"Trip", W(qjm).GetText()), 0);
  std::string names;
  ASSERT_EQ(RunTool({"zipinfo", "-1", qjm.string()}, &names), 0);
  EXPECT_EQ(names.find("journal"), std::string::npos) << names;
  const fs::path out = env.Root() / "unpacked";
  ASSERT_EQ(RunTool({"unzip", "-q", qjm.string(), "qjuser.poi", "-d", out.string()}), 0);
  EXPECT_EQ(Sql(out / "qjuser.poi", kRuns), "1|40\n");
  EXPECT_EQ(Sql(out / "qjuser.poi", "PRAGMA integrity_check;"), "ok\n");
}

// Unsaved work whose last commit into the working copy a kill cut short is recovered as
// of the commit before it, and saved whole.
TEST_F(TornFixture, UnsavedWorkTornInItsLastCommitIsRecoveredAsOfTheCommitBefore)
{
  ASSERT_TRUE(Exec(u"UPDATE Fixes SET run = 4 WHERE id <= 10;"));
  doc.m_modified = true;
  env.Mgr().SetWorkingCopyUnsaved(true, u"");
  ASSERT_TRUE(env.Mgr().CommitWorkingCopy());
  const fs::path copy = env.WorkCopy();
  ASSERT_EQ(Sql(copy / "qjuser.poi", kRuns), "1|30\n4|10\n");
  // The run ends here as a kill ends it: the copy is left as it is, unlocked.
  env.Mgr().KeepUnsavedAtClose();
  ASSERT_EQ(env.Mgr().CloseActiveProject(), 0);
  KillWriterIn(copy / "qjuser.poi", "journal", kMarkAll);

  env.Restart();
  env.Mgr().SetActiveDoc(&doc);
  const std::vector<UnsavedCopy_S> found = env.Mgr().FindUnsavedCopies();
  ASSERT_EQ(found.size(), 1u);
  int32_t code = -1;
  ASSERT_NE(env.Mgr().OpenUnsavedCopy(found[0], code), nullptr) << code;
  EXPECT_FALSE(env.Mgr().IsOpenProjectDamaged());
  doc.m_modified = true;
  ASSERT_EQ(env.Mgr().SaveProject(), 0);
  EXPECT_EQ(Sql(saved, kRuns), "1|30\n4|10\n");
  EXPECT_FALSE(PrjHasSqliteSideFile(W(saved)));
}

// While the journal beside a torn saved file cannot be rolled back, nothing takes the
// file alone: the open and the export are refused and leave file and journal as they
// are; once SQLite can roll it back, the project opens as before the writer.
TEST_F(TornFixture, ATornSavedFileThatCannotBeRolledBackIsNotTakenAlone)
{
  ASSERT_EQ(env.Mgr().CloseActiveProject(), 0);
  KillWriterIn(saved, "journal", kMarkAll);
  const std::string torn = zvtest::ReadFileBytes(saved);
  {
    Undeletable locked(saved);
    if (!locked.Active())
      GTEST_SKIP() << "chattr +i is not available here";
    int32_t code = -1;
    EXPECT_EQ(env.Mgr().OpenProject(u"Trip", code), nullptr);
    EXPECT_EQ(code, kPrjErrOpenProject);
    EXPECT_EQ(env.Mgr().ExportProjectFile(u"Trip", W(env.Root() / "Trip.qjm").GetText()), kPrjErrCreateFile);
    EXPECT_FALSE(fs::exists(env.Root() / "Trip.qjm"));
    EXPECT_TRUE(zvtest::ReadFileBytes(saved) == torn);
    EXPECT_TRUE(PrjHasSqliteSideFile(W(saved)));
  }
  int32_t code = -1;
  ASSERT_NE(env.Mgr().OpenProject(u"Trip", code), nullptr) << code;
  EXPECT_EQ(Sql(env.WorkCopy() / "qjuser.poi", kRuns), "1|40\n");
}
