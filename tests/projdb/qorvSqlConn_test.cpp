// qorvSqlConn_test.cpp: the SQLite connection's phase rules and reads, on real files.
#include "projdb/qorvSqlConn_C.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "tests/projdb/ProjdbTestUtil.h"
#include "tests/support/ZvTest.h"

using projdbtest::Sqlite;
using projdbtest::U16;

namespace {

struct ConnFixture : ::testing::Test {
  zvtest::TempDir dir;
  std::u16string path = U16((dir / "c.db").string());
  qorvSqlConn_C conn;
  bool isNew = false;

  void OpenWithTable()
  {
    ASSERT_TRUE(conn.Open(path.c_str(), isNew));
    ASSERT_TRUE(conn.Exec(u"CREATE TABLE t (a INT, b DOUBLE, c TEXT);"));
    ASSERT_TRUE(conn.Exec(u"INSERT INTO t VALUES (7, 2.5, 'x');"));
  }

  // The file with its table, closed, read as it is, and opened again keeping a write log.
  std::string OpenLoggingAfterTable()
  {
    OpenWithTable();
    EXPECT_TRUE(conn.Close());
    std::string base = zvtest::ReadFileBytes(dir / "c.db");
    conn.KeepWriteLog(true);
    EXPECT_TRUE(conn.Open(path.c_str(), isNew));
    return base;
  }

  // Writes base as copy.db and replays the log on it; whether the replay succeeded.
  bool ReplayOnCopy(const std::string& base, const qorvWriteLog_S& log)
  {
    zvtest::WriteFileBytes(dir / "copy.db", base);
    const std::u16string copyPath = U16((dir / "copy.db").string());
    qorvSqlConn_C copy;
    EXPECT_TRUE(copy.Open(copyPath.c_str(), isNew));
    const bool replayed = copy.ReplayWriteLog(log);
    EXPECT_TRUE(copy.Close());
    return replayed;
  }
};

} // namespace

TEST_F(ConnFixture, NewFileIsReportedNewAndGetsUtf16le)
{
  ASSERT_TRUE(conn.Open(path.c_str(), isNew));
  EXPECT_TRUE(isNew);
  EXPECT_TRUE(conn.IsOpen());
  ASSERT_TRUE(conn.Exec(u"CREATE TABLE t (a INT);"));
  ASSERT_TRUE(conn.Close());
  EXPECT_EQ(Sqlite(dir / "c.db", "PRAGMA encoding;"), "UTF-16le");

  qorvSqlConn_C again;
  ASSERT_TRUE(again.Open(path.c_str(), isNew));
  EXPECT_FALSE(isNew);
}

TEST_F(ConnFixture, FolderOrMissingFolderFailsTheOpen)
{
  const std::u16string folder = U16(dir.Path().string());
  EXPECT_FALSE(conn.Open(folder.c_str(), isNew));
  EXPECT_EQ(conn.GetState(), qorvSqlConn_C::kOpenFailed);
  const std::u16string missing = U16((dir / "no" / "such" / "x.db").string());
  EXPECT_FALSE(conn.Open(missing.c_str(), isNew));
  EXPECT_TRUE(conn.Close());
  EXPECT_EQ(conn.GetState(), qorvSqlConn_C::kClosed);
}

TEST_F(ConnFixture, SecondPrepareBeforeAStepIsRefusedAndTheFirstStays)
{
  OpenWithTable();
  ASSERT_TRUE(conn.Prepare(u"SELECT a FROM t;"));
  EXPECT_FALSE(conn.Prepare(u"SELECT b FROM t;"));
  EXPECT_TRUE(conn.IsPrepared());
  bool hasRow = false;
  ASSERT_TRUE(conn.Step(hasRow));
  ASSERT_TRUE(hasRow);
  EXPECT_EQ(conn.ColumnInt(1), 7);  // still the first statement
  // A prepare after a step finalizes the running statement.
  ASSERT_TRUE(conn.Prepare(u"SELECT c, b FROM t;"));
  ASSERT_TRUE(conn.Step(hasRow));
  EXPECT_EQ(projdbtest::U8(conn.ColumnText(1)), "x");
  EXPECT_DOUBLE_EQ(conn.ColumnDouble(2), 2.5);
  EXPECT_TRUE(conn.Finalize());
  EXPECT_FALSE(conn.Finalize());  // nothing left to finalize
}

TEST_F(ConnFixture, ReadsOutsideARowAndBindsOutsidePhaseOneDoNothing)
{
  OpenWithTable();
  ASSERT_TRUE(conn.Prepare(u"SELECT a, c FROM t WHERE a = ?;"));
  EXPECT_EQ(conn.ColumnInt(1), 0);  // before the first step
  EXPECT_EQ(conn.ColumnText(2), nullptr);
  ASSERT_TRUE(conn.BindInt(1, 7));
  bool hasRow = false;
  ASSERT_TRUE(conn.Step(hasRow));
  ASSERT_TRUE(hasRow);
  EXPECT_FALSE(conn.BindInt(1, 8));   // bind after a step
  EXPECT_EQ(conn.ColumnInt(3), 0);    // past the row's columns
  EXPECT_EQ(conn.ColumnInt(0), 0);
  ASSERT_TRUE(conn.Step(hasRow));     // the finished SELECT
  EXPECT_FALSE(hasRow);
  EXPECT_EQ(conn.ColumnInt(1), 0);
  EXPECT_EQ(conn.ColumnText(2), nullptr);
  EXPECT_TRUE(conn.Finalize());
}

TEST_F(ConnFixture, NullTextBindsNothingAndReadsBackNull)
{
  OpenWithTable();
  ASSERT_TRUE(conn.Prepare(u"INSERT INTO t VALUES (?, ?, ?);"));
  conn.BindInt(1, 9);
  conn.BindDouble(2, -1.25);
  EXPECT_FALSE(conn.BindText(3, nullptr));
  bool hasRow = false;
  ASSERT_TRUE(conn.Step(hasRow));
  conn.Finalize();
  ASSERT_TRUE(conn.Prepare(u"SELECT c FROM t WHERE a = 9;"));
  ASSERT_TRUE(conn.Step(hasRow));
  ASSERT_TRUE(hasRow);
  EXPECT_EQ(conn.ColumnText(1), nullptr);
  bool isNull = false;
  EXPECT_TRUE(conn.ColumnTextView(1, isNull).empty());
  EXPECT_TRUE(isNull);
  conn.Finalize();
}

TEST_F(ConnFixture, FailedCompileOrStepReturnsFalseAndLeavesTheConnectionUsable)
{
  OpenWithTable();
  EXPECT_FALSE(conn.Prepare(u"SELECT nope FROM t;"));
  EXPECT_FALSE(conn.IsPrepared());
  ASSERT_TRUE(conn.Exec(u"CREATE UNIQUE INDEX ta ON t(a);"));
  ASSERT_TRUE(conn.Prepare(u"INSERT INTO t VALUES (7, 0, 'dup');"));
  bool hasRow = false;
  EXPECT_FALSE(conn.Step(hasRow));  // constraint
  EXPECT_TRUE(conn.Finalize());
  EXPECT_TRUE(conn.Exec(u"INSERT INTO t VALUES (8, 0, 'ok');"));
}

TEST_F(ConnFixture, CachedStatementIsReusedWithFreshBindings)
{
  OpenWithTable();
  bool hasRow = false;
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(conn.PrepareCached(u"INSERT INTO t VALUES (?, ?, ?);"));
    conn.BindInt(1, 100 + i);
    if (i == 0)
      conn.BindText(3, u"first");
    ASSERT_TRUE(conn.Step(hasRow));
    ASSERT_TRUE(conn.Finalize());
  }
  conn.Close();
  // The text bound the first time does not linger into the later rows.
  EXPECT_EQ(Sqlite(dir / "c.db", "SELECT a, quote(c) FROM t WHERE a >= 100 ORDER BY a;"),
            "100|'first'\n101|NULL\n102|NULL");
}

// A statement with more parameters than the bound-parameter mask covers keeps what the
// caller binds, and still forgets what an earlier run bound.
TEST_F(ConnFixture, CachedStatementWiderThanSixtyFourParametersKeepsItsBindings)
{
  OpenWithTable();
  std::u16string sql = u"INSERT INTO t VALUES ";
  for (int r = 0; r < 30; ++r)
    sql += r ? u", (?, ?, ?)" : u"(?, ?, ?)";
  sql += u";";
  bool hasRow = false;
  for (int run = 0; run < 2; ++run) {
    ASSERT_TRUE(conn.PrepareCached(sql.c_str()));
    for (int r = 0; r < 30; ++r) {
      conn.BindInt(3 * r + 1, 1000 + 100 * run + r);
      if (run == 0)
        conn.BindText(3 * r + 3, u"x");
    }
    ASSERT_TRUE(conn.Step(hasRow));
    ASSERT_TRUE(conn.Finalize());
  }
  conn.Close();
  EXPECT_EQ(Sqlite(dir / "c.db", "SELECT count(*), min(a), max(a) FROM t WHERE a >= 1000 AND a < 1100 AND c = 'x';"),
            "30|1000|1029");
  EXPECT_EQ(Sqlite(dir / "c.db", "SELECT count(*), min(a), max(a) FROM t WHERE a >= 1100 AND c IS NULL;"),
            "30|1100|1129");
}

TEST_F(ConnFixture, OpeningAgainClosesTheFirstFile)
{
  OpenWithTable();
  const std::u16string other = U16((dir / "d.db").string());
  ASSERT_TRUE(conn.Open(other.c_str(), isNew));
  EXPECT_TRUE(isNew);
  EXPECT_EQ(conn.GetPath(), other.c_str());
  EXPECT_FALSE(conn.Prepare(u"SELECT a FROM t;"));  // t lives in the first file
}

// The write log: a copy of the file as it was at the open, given the log, holds what the
// file holds, byte for byte but for the header's change counters: committed writes of
// every value kind (cached statements reused, wide statements), nothing of a rolled-back
// transaction or of a group rolled back to its savepoint; reads leave no trace.
TEST_F(ConnFixture, ReplayingTheWriteLogOnTheOldFileGivesTheSameFile)
{
  const std::string base = OpenLoggingAfterTable();
  ASSERT_TRUE(conn.Exec(u"CREATE TABLE v (a INT, b DOUBLE, c TEXT, d BLOB, e INT);"));
  ASSERT_TRUE(conn.Transaction(true));
  for (int i = 0; i < 5; ++i) {
    ASSERT_TRUE(conn.PrepareCached(u"INSERT INTO v VALUES (?, ?, ?, ?, ?);"));
    conn.BindInt(1, i);
    conn.BindDouble(2, 0.1 * i + 1e-17);
    conn.BindTextCopy(3, u"caf\u00e9 " + std::u16string(1, static_cast<char16_t>(u'a' + i)));
    const char blob[] = {0, 1, static_cast<char>(i)};
    conn.BindBlob(4, 3, blob); // parameter 5 stays NULL
    bool hasRow = false;
    ASSERT_TRUE(conn.Step(hasRow));
    conn.Finalize();
  }
  ASSERT_TRUE(conn.Exec(u"SAVEPOINT g;"));
  ASSERT_TRUE(conn.Exec(u"INSERT INTO t VALUES (99, 0, 'dropped');"));
  ASSERT_TRUE(conn.Exec(u"ROLLBACK TO g;"));
  ASSERT_TRUE(conn.Exec(u"RELEASE g;"));
  ASSERT_TRUE(conn.Transaction(false));
  ASSERT_TRUE(conn.Transaction(true));
  ASSERT_TRUE(conn.Exec(u"DELETE FROM v WHERE a = 1;"));
  ASSERT_TRUE(conn.Rollback());
  ASSERT_TRUE(conn.Exec(u"UPDATE t SET c = 'kept' WHERE a = 7;"));
  ASSERT_TRUE(conn.Exec(u"SELECT * FROM v;"));
  ASSERT_TRUE(conn.HasCompleteWriteLog());
  const qorvWriteLog_S log = conn.TakeWriteLog();
  EXPECT_TRUE(conn.GetWriteLog().Empty());
  ASSERT_TRUE(conn.Close());

  ASSERT_TRUE(ReplayOnCopy(base, log));
  const std::string want = zvtest::ReadFileBytes(dir / "c.db");
  std::string got = zvtest::ReadFileBytes(dir / "copy.db");
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t at : {24u, 92u}) // the change counters
    got.replace(at, 4, want, at, 4);
  EXPECT_TRUE(got == want);
  EXPECT_EQ(Sqlite(dir / "copy.db", "SELECT count(*), sum(e IS NULL), max(b) FROM v; SELECT c FROM t;"),
            "5|5|0.4\nkept");
}

// A log far larger than its buffer's first size (a download's runs): the buffer grows
// several times within one transaction, a savepoint rolled back cuts it, and a second
// transaction is added to the first; the replay still gives the same rows.
TEST_F(ConnFixture, AWriteLogOfManyMegabytesReplaysWhole)
{
  const std::string base = OpenLoggingAfterTable();
  ASSERT_TRUE(conn.Exec(u"CREATE TABLE big (n INT, d BLOB);"));
  auto insert = [this](int n) {
    const std::string blob(3000, static_cast<char>('a' + n % 26));
    ASSERT_TRUE(conn.PrepareCached(u"INSERT INTO big VALUES (?, ?);"));
    conn.BindInt(1, n);
    conn.BindBlob(2, static_cast<int>(blob.size()), blob.data());
    bool hasRow = false;
    ASSERT_TRUE(conn.Step(hasRow));
    conn.Finalize();
  };
  ASSERT_TRUE(conn.Transaction(true));
  for (int n = 0; n < 1500; ++n) // about 4.5 MB
    insert(n);
  ASSERT_TRUE(conn.Exec(u"SAVEPOINT g;"));
  for (int n = 1500; n < 2500; ++n)
    insert(n);
  ASSERT_TRUE(conn.Exec(u"ROLLBACK TO g;"));
  ASSERT_TRUE(conn.Exec(u"RELEASE g;"));
  ASSERT_TRUE(conn.Transaction(false));
  ASSERT_TRUE(conn.Transaction(true));
  for (int n = 5000; n < 5800; ++n)
    insert(n);
  ASSERT_TRUE(conn.Transaction(false));
  ASSERT_TRUE(conn.HasCompleteWriteLog());
  const qorvWriteLog_S log = conn.TakeWriteLog();
  EXPECT_GT(log.runs.size(), std::size_t{6} << 20);
  ASSERT_TRUE(conn.Close());

  ASSERT_TRUE(ReplayOnCopy(base, log));
  const std::string rows = "SELECT count(*), sum(n), sum(length(d)), count(DISTINCT d) FROM big;";
  const int sum = 1499 * 1500 / 2 + (5000 + 5799) * 800 / 2;
  EXPECT_EQ(Sqlite(dir / "copy.db", rows), "2300|" + std::to_string(sum) + "|6900000|26");
  EXPECT_EQ(Sqlite(dir / "copy.db", rows), Sqlite(dir / "c.db", rows));
}

// A log that cannot be run (a statement the file refuses) changes nothing.
TEST_F(ConnFixture, AReplayThatFailsLeavesTheFileAsItWas)
{
  const std::string base = OpenLoggingAfterTable();
  ASSERT_TRUE(conn.Exec(u"INSERT INTO t VALUES (8, 1, 'y');"));
  ASSERT_TRUE(conn.Exec(u"CREATE TABLE w (a INT);"));
  const qorvWriteLog_S log = conn.TakeWriteLog();
  ASSERT_TRUE(conn.Close());

  zvtest::WriteFileBytes(dir / "copy.db", base);
  ASSERT_EQ(Sqlite(dir / "copy.db", "CREATE TABLE w (b INT);"), "");
  const std::u16string copyPath = U16((dir / "copy.db").string());
  qorvSqlConn_C copy;
  ASSERT_TRUE(copy.Open(copyPath.c_str(), isNew));
  EXPECT_FALSE(copy.ReplayWriteLog(log));
  ASSERT_TRUE(copy.Close());
  EXPECT_EQ(Sqlite(dir / "copy.db", "SELECT count(*) FROM t;"), "1");
}

// SQLite set up on a thread of its own as the program starts: an open straight after
// waits for it and finds the process's page cache and the page watch in place.
TEST(PrepareSqliteSoon, AnOpenStraightAfterFindsThePageCacheAndTheWatch)
{
  qorvSqlConn_C::PrepareSqliteSoon();
  zvtest::TempDir dir;
  const std::u16string path = U16((dir / "soon.db").string());
  qorvSqlConn_C conn;
  bool isNew = false;
  ASSERT_TRUE(conn.Open(path.c_str(), isNew));
  ASSERT_TRUE(conn.Exec(u"CREATE TABLE t (a INT);"));
  const sqlite3_vfs* vfs = sqlite3_vfs_find(nullptr);
  ASSERT_NE(vfs, nullptr);
  EXPECT_STREQ(vfs->zName, "zv-pagewatch");
  int used = 0, highest = 0;
  ASSERT_EQ(sqlite3_status(SQLITE_STATUS_PAGECACHE_USED, &used, &highest, 0), SQLITE_OK);
  EXPECT_GT(used, 0);
  qorvSqlConn_C::PrepareSqliteSoon();
  EXPECT_TRUE(qorvSqlConn_C::PrepareSqlite());
  ASSERT_TRUE(conn.Close());
}
